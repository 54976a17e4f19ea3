#include "core/platform/gl/GlDebugOutput.h"

#include "core/platform/DebugOutput.h"

namespace Qelvane::Platform {

namespace {

const char *GlDebugSourceName(GLenum source) {
  switch (source) {
  case GL_DEBUG_SOURCE_API:
    return "API";
  case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
    return "window system";
  case GL_DEBUG_SOURCE_SHADER_COMPILER:
    return "shader compiler";
  case GL_DEBUG_SOURCE_THIRD_PARTY:
    return "third party";
  case GL_DEBUG_SOURCE_APPLICATION:
    return "application";
  default:
    return "other";
  }
}

const char *GlDebugTypeName(GLenum type) {
  switch (type) {
  case GL_DEBUG_TYPE_ERROR:
    return "error";
  case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
    return "deprecated behaviour";
  case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
    return "undefined behaviour";
  case GL_DEBUG_TYPE_PORTABILITY:
    return "portability";
  case GL_DEBUG_TYPE_PERFORMANCE:
    return "performance";
  case GL_DEBUG_TYPE_MARKER:
    return "marker";
  case GL_DEBUG_TYPE_PUSH_GROUP:
    return "group push";
  case GL_DEBUG_TYPE_POP_GROUP:
    return "group pop";
  default:
    return "other";
  }
}

const char *GlDebugSeverityName(GLenum severity) {
  switch (severity) {
  case GL_DEBUG_SEVERITY_HIGH:
    return "high";
  case GL_DEBUG_SEVERITY_MEDIUM:
    return "medium";
  case GL_DEBUG_SEVERITY_LOW:
    return "low";
  default:
    return "notification";
  }
}

void APIENTRY WriteGlDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity,
                                  GLsizei length, const GLchar *message, const void *) {
  const std::string_view text =
      length >= 0 ? std::string_view(message, std::size_t(length)) : std::string_view(message);
  WriteDebugOutput(FormatGlDebugMessage(source, type, id, severity, text));
}

} // namespace

std::string FormatGlDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity,
                                 std::string_view text) {
  std::string line = "GL ";
  line += GlDebugSeverityName(severity);
  line += ' ';
  line += GlDebugTypeName(type);
  line += " from ";
  line += GlDebugSourceName(source);
  line += " (" + std::to_string(id) + "): ";
  line += text;
  line += '\n';
  return line;
}

void InstallGlDebugOutput(const GlDispatch &gl) {
  gl.glEnable(GL_DEBUG_OUTPUT);
  // Each message is written before the call that caused it returns, on its thread.
  gl.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  gl.glDebugMessageCallback(&WriteGlDebugMessage, nullptr);
  gl.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr,
                           GL_FALSE);
}

} // namespace Qelvane::Platform
