/*
 * Formats text into fixed 1024-byte buffers under one cutting rule and hands log lines to a single
 * process-wide sink with its context; without a sink, DLLog formats nothing.
 */
#include "base/log.h"

#include <stdio.h>

#include "base/text.h"
#include "base/umess.h"

namespace {

LOG_SINK g_sink = nullptr;
void* g_sink_context = nullptr;

}  // namespace

int FormatTextV(char (&buffer)[FORMAT_BUFFER_SIZE], const char* format, va_list args) {
  const int limit = FORMAT_BUFFER_SIZE - 2;
  int n = vsnprintf(buffer, FORMAT_BUFFER_SIZE, format, args);
  // vsnprintf returns the length it would have needed, or a negative value on error: with 1500
  // bytes of output n becomes 1022, and if byte 1021 is a lead byte the text ends at 1021.
  if (n < 0) n = 0;
  if (n > limit) n = limit;
  // Walking from the start is the only way to know where a pair begins.
  int end = static_cast<int>(CharBoundary(buffer, static_cast<size_t>(n)));
  buffer[end] = '\0';
  return end;
}

int FormatLineV(char (&buffer)[FORMAT_BUFFER_SIZE], const char* format, va_list args) {
  int n = FormatTextV(buffer, format, args);
  // n is at most 1022, so the newline and terminator fit at indices up to 1023.
  buffer[n] = '\n';
  buffer[n + 1] = '\0';
  return n + 1;
}

int FormatText(char (&buffer)[FORMAT_BUFFER_SIZE], const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatTextV(buffer, format, args);
  va_end(args);
  return n;
}

void SendLine(const UMESS& sink, const char* format, ...) {
  char buffer[FORMAT_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  FormatLineV(buffer, format, args);
  va_end(args);
  sink.Send(buffer);
}

void SetLogSink(LOG_SINK sink, void* context) {
  g_sink = sink;
  g_sink_context = context;
}

void ReleaseLogSink(const void* context) {
  // Compared by address, so a release with another owner's context leaves the sink in place.
  if (g_sink_context == context) SetLogSink(nullptr, nullptr);
}

// A context stored without a sink is not reported.
void* LogSinkContext() { return g_sink != nullptr ? g_sink_context : nullptr; }

void DLLog(const char* format, ...) {
  if (g_sink == nullptr) return;
  char buffer[FORMAT_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  FormatLineV(buffer, format, args);
  va_end(args);
  g_sink(buffer, g_sink_context);
}
