// Whether movies can be played: the game's movies are Windows Media video with Windows Media
// audio, so playback needs decoders for both in the codec library.
#pragma once

namespace Qelvane::Platform {

// True when the codec library has a Windows Media video decoder and a Windows Media audio
// decoder.
bool HasMovieRuntime();

} // namespace Qelvane::Platform
