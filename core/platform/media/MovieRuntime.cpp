#include "core/platform/media/MovieRuntime.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Qelvane::Platform {

namespace {

// Either generation of each codec plays the game's movies.
constexpr AVCodecID kVideoCodecs[] = {AV_CODEC_ID_WMV3, AV_CODEC_ID_WMV2};
constexpr AVCodecID kAudioCodecs[] = {AV_CODEC_ID_WMAV2, AV_CODEC_ID_WMAV1};

bool HasAnyDecoder(const AVCodecID (&codecs)[2]) {
  for (AVCodecID codec : codecs) {
    if (avcodec_find_decoder(codec) != nullptr) {
      return true;
    }
  }
  return false;
}

} // namespace

bool HasMovieRuntime() {
  return HasAnyDecoder(kVideoCodecs) && HasAnyDecoder(kAudioCodecs);
}

} // namespace Qelvane::Platform
