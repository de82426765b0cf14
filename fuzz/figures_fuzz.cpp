// Lines, boxes, circles and arcs with arbitrary masks, colours, styles and reals (numbers near
// the screen, halves, and raw bit patterns: huge, infinite, no number) on a graphics screen.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/figures.h"
#include "invariants.h"
#include "support/machine_fixture.h"

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t word() {
    const std::uint8_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }
  // A quarter-step number of the 16-bit range, or (flag 0xFF) the raw bits of a real.
  template <typename Real>
  Real real() {
    if (byte() != 0xFF) return static_cast<Real>(static_cast<std::int16_t>(word())) / 4;
    Real r{};
    std::uint8_t bytes[sizeof(Real)];
    for (auto& b : bytes) b = byte();
    std::memcpy(&r, bytes, sizeof(Real));
    return r;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace toerma;
  testing::GraphicsMachine g;
  Machine& m = g.m;
  Reader in(data, size);
  for (int calls = 0; calls < 64 && in.more(); ++calls) {
    const std::uint8_t kind = in.byte();
    const std::uint8_t mask = in.byte();
    if ((kind & 1) == 0) {
      const auto x1 = in.real<float>();
      const auto y1 = in.real<float>();
      const auto x2 = in.real<double>();
      const auto y2 = in.real<double>();
      const auto colour = static_cast<std::int16_t>(in.word());
      draw_line(m, mask, x1, y1, x2, y2, colour, in.word());
    } else {
      const auto x = in.real<double>();
      const auto y = in.real<double>();
      const auto radius = in.real<double>();
      const auto colour = static_cast<std::int16_t>(in.word());
      const auto start = in.real<float>();
      const auto end = in.real<float>();
      draw_circle(m, mask, x, y, radius, colour, start, end, in.real<float>());
    }
    if (m.errors.pending_fault) {
      fuzz::require(*m.errors.pending_fault == error::overflow, "fault other than overflow");
      m.errors.pending_fault.reset();
    }
  }
  fuzz::check_machine(m);
  return 0;
}
