// The splash picture, SplashScreen.bmp beside this file, assembled into the program's read-only
// data (the build passes its path as QEL_SPLASH_PICTURE_PATH).
#include "application/process/SplashScreen.h"

#define QEL_SPLASH_STRINGIFY2(x) #x
#define QEL_SPLASH_STRINGIFY(x) QEL_SPLASH_STRINGIFY2(x)

// clang-format off
__asm__(".section .rodata\n"
        ".balign 16\n"
        ".global qel_splash_picture_begin\n"
        "qel_splash_picture_begin:\n"
        ".incbin \"" QEL_SPLASH_STRINGIFY(QEL_SPLASH_PICTURE_PATH) "\"\n"
        ".global qel_splash_picture_end\n"
        "qel_splash_picture_end:\n"
        ".previous\n");
// clang-format on

extern "C" const unsigned char qel_splash_picture_begin[];
extern "C" const unsigned char qel_splash_picture_end[];

namespace Qelvane {

const unsigned char *GetSplashPicture(std::size_t &size) {
  size = static_cast<std::size_t>(qel_splash_picture_end - qel_splash_picture_begin);
  return qel_splash_picture_begin;
}

} // namespace Qelvane
