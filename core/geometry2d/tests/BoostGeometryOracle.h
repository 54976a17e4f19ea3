// Boost.Geometry, the independent oracle the polygon Booleans are checked and measured against.
// Its headers are Debian's, not ours: their notes and GCC 12's false maybe-uninitialized warnings
// inside them are silenced here, so a warning in our own code still stands out.
#pragma once

// Boost 1.74 still includes a header it deprecated, which prints a note on every build.
#ifndef BOOST_ALLOW_DEPRECATED_HEADERS
#define BOOST_ALLOW_DEPRECATED_HEADERS
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#pragma GCC diagnostic pop
