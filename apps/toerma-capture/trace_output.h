// The stream the capture tool's trace is written to: its lines go to an output by the rules of
// every output (a regular file replaced only once the run is over), in blocks, so that a long
// run keeps no copy of its trace. The first write that fails throws TraceWriteFailed out of
// the statement that wrote, which ends the run.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "platform/posix/output_file.h"

namespace toerma {

struct TraceWriteFailed : std::runtime_error {
  using std::runtime_error::runtime_error;  // "PATH: reason"
};

class TraceOutput {
 public:
  explicit TraceOutput(std::unique_ptr<OutputFile> output);
  std::ostream& stream() { return stream_; }
  // Writes what is left and, when the run is over, puts a replaced file in place. Throws
  // TraceWriteFailed when it cannot.
  void finish();

 private:
  class Blocks : public std::streambuf {
   public:
    explicit Blocks(std::unique_ptr<OutputFile> output);
    void send();
    OutputFile& output() { return *output_; }

   private:
    int overflow(int c) override;
    int sync() override;

    std::unique_ptr<OutputFile> output_;
    std::array<char, 1 << 16> buffer_{};
  };

  Blocks blocks_;
  std::ostream stream_;
};

}  // namespace toerma
