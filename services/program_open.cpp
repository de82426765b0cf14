// Opening the first program of a run from a path: the text form or a program file, the latter
// read through a stream so that it is checked and loaded by the same code as a launch.
#include "services/program_open.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system.h"
#include "services/machine.h"
#include "services/os_errors.h"
#include "services/program_file.h"
#include "services/program_services.h"
#include "services/program_text.h"
#include "services/statement_program.h"

namespace toerma {
namespace {

bool names_text_form(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return end == ".stm";
}

class StreamSource : public ProgramFileSource {
 public:
  explicit StreamSource(std::ifstream& in) : in_(in) {}
  std::size_t read_at(std::uint32_t offset, std::span<std::uint8_t> out) override {
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    if (!in_) return 0;  // beyond the end
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (in_.bad()) raise_error(critical_error_number(critical_error::read_fault));
    return static_cast<std::size_t>(in_.gcount());
  }

 private:
  std::ifstream& in_;
};

// A program whose only step is the launch of a program file: its begin_program, the header
// checks and the loading; the file's program then takes its place.
class FileLaunch : public Program {
 public:
  explicit FileLaunch(std::ifstream in) : in_(std::move(in)) {}
  void run(Machine& m) override {
    m.errors.program_counter = 0;
    begin_program(m);
    StreamSource source(in_);
    launch_program_file(m, source);
  }

 private:
  std::ifstream in_;
};

}  // namespace

std::shared_ptr<Program> open_program_for_run(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw ProgramOpenError("cannot open " + path + ": it is a directory");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ProgramOpenError("cannot open " + path + ": " + std::strerror(errno));
  if (!names_text_form(path)) return std::make_shared<FileLaunch>(std::move(in));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ProgramOpenError("cannot read " + path);
  try {
    return read_program_text(text.str());
  } catch (const ProgramTextError& e) {
    throw ProgramOpenError(path + ": " + e.what());
  }
}

}  // namespace toerma
