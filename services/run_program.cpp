// run_program: the name rules, the read-only open, the header checks (also inside an executable
// of this system) and the hand-over to the loader. Control never comes back to the caller.
#include <algorithm>

#include "services/machine.h"
#include "services/os_errors.h"
#include "services/program_file.h"
#include "services/program_services.h"

namespace toerma {
namespace {

constexpr std::size_t max_name_length = 255;
constexpr char magic[2] = {'q', 'k'};

bool has_magic(const std::uint8_t* bytes) {
  return bytes[0] == magic[0] && bytes[1] == magic[1];
}

// The file being launched, opened through the machine's operating system; it is closed when
// a check fails, before the report.
class LaunchFile : public ProgramFileSource {
 public:
  LaunchFile(Machine& m, int handle) : m_(m), handle_(handle) {}
  ~LaunchFile() override { close(); }
  void close() {
    if (handle_ >= 0) m_.host.system.close(handle_);
    handle_ = -1;
  }

  std::size_t read_at(std::uint32_t offset, std::span<std::uint8_t> out) override {
    const FileResult seek = m_.host.system.seek(handle_, offset);
    if (seek.critical >= 0 || seek.os_error != 0) fail_with(seek);
    std::size_t got = 0;
    while (got < out.size()) {
      const FileResult r = m_.host.system.read(handle_, out.subspan(got));
      if (r.critical >= 0 || r.os_error != 0) fail_with(r);
      if (r.count == 0) break;
      got += r.count;
    }
    return got;
  }

 private:
  [[noreturn]] void fail_with(const FileResult& r) {
    close();
    raise_file_error(r);
    raise_error(error::device_error);
  }
  Machine& m_;
  int handle_;
};

std::uint16_t word_of(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

std::string program_file_name(const std::string& name) {
  std::string n = name.substr(0, std::min(name.size(), max_name_length));
  bool extension = false;
  const std::size_t look = std::min<std::size_t>(4, n.size());
  for (std::size_t i = 0; i < look; ++i) {
    const char c = n[n.size() - 1 - i];
    if (c == '.') {
      extension = true;
      break;
    }
    if (c == '\\') break;
  }
  if (!extension) n += ".KXF";
  return n;
}

FoundHeader check_program_header(Machine& m, ProgramFileSource& file) {
  FoundHeader found;
  ProgramFileHeader& header = found.header;
  if (file.read_at(0, header) < program_header_size) raise_error(error::not_a_program);
  if (!has_magic(header.data())) {
    // An executable of this system that carries the program: its header size H (16-byte units)
    // at byte 8, a word P at 16H + 186, the program's header at 16(P - 132) + 16H. All 16-bit.
    const std::uint16_t h = header_word(header, 8);
    std::uint8_t word[2];
    const auto p_offset = static_cast<std::uint16_t>(16 * h + 186);
    if (file.read_at(p_offset, word) < 2) raise_error(error::not_a_program);
    const std::uint16_t p = word_of(word);
    found.offset = static_cast<std::uint16_t>(16 * (p - 132) + 16 * h);
    if (file.read_at(found.offset, header) < program_header_size || !has_magic(header.data())) {
      raise_error(error::not_a_program);
    }
  }
  if (header_word(header, header_field::kind) != program_kind) raise_error(error::not_a_program);
  if (header_word(header, header_field::version) != program_version ||
      header[header_field::version_letter] != program_version_letter) {
    raise_error(error::wrong_version);
  }
  if ((header_word(header, header_field::flags) & program_flag::needs_coprocessor) &&
      !m.options.coprocessor_in_use) {
    raise_error(error::needs_coprocessor);
  }
  return found;
}

void run_program(Machine& m, const TextValue& name) {
  const std::string file_name = program_file_name(name.bytes());
  const FileResult opened = m.host.system.open_read(file_name);
  raise_file_error(opened);
  LaunchFile file(m, opened.handle);
  launch_program_file(m, file);
}

void launch_program_file(Machine& m, ProgramFileSource& file) {
  const FoundHeader found = check_program_header(m, file);
  // From here on the running program is gone.
  throw ProgramReplaced{load_program(m, file, found)};
}

}  // namespace toerma
