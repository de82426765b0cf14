// The trace's blocks handed to its output; a failure thrown as TraceWriteFailed, which the
// stream passes on since it is told to throw on a bad write.
#include "apps/toerma-capture/trace_output.h"

#include <cstdint>
#include <span>

namespace toerma {

TraceOutput::Blocks::Blocks(std::unique_ptr<OutputFile> output) : output_(std::move(output)) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

void TraceOutput::Blocks::send() {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pbase());
  const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  std::string error;
  if (size > 0 && !output_->write(std::span(bytes, size), &error)) throw TraceWriteFailed(error);
}

int TraceOutput::Blocks::overflow(int c) {
  send();
  if (c != traits_type::eof()) {
    *pptr() = static_cast<char>(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int TraceOutput::Blocks::sync() {
  send();
  return 0;
}

TraceOutput::TraceOutput(std::unique_ptr<OutputFile> output)
    : blocks_(std::move(output)), stream_(&blocks_) {
  stream_.exceptions(std::ios::badbit);
}

void TraceOutput::finish() {
  blocks_.send();
  std::string error;
  if (!blocks_.output().finish(&error)) throw TraceWriteFailed(error);
}

}  // namespace toerma
