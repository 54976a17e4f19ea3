// The codec library of the system decodes the game's movies (Windows Media video and audio).
#include "core/platform/media/MovieRuntime.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

TEST(MovieRuntime, SystemCodecLibraryHasTheMovieDecoders) {
  EXPECT_TRUE(Platform::HasMovieRuntime());
}

} // namespace
} // namespace Qelvane
