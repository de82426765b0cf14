// Raw mode, the alternate screen and the signal handlers that give the terminal back. The
// handlers use only calls that are safe in a signal handler (write, tcsetattr, sigaction, raise)
// and state that they can read at any moment.
#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace toerma {
namespace {

// Signals whose default action ends the process: the terminal is given back first.
constexpr std::array ending_signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                                       SIGUSR1, SIGUSR2, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,
                                       SIGILL,  SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ, SIGVTALRM};

struct Shared {
  termios original{};
  termios raw{};
  volatile std::sig_atomic_t taken = 0;       // the raw settings are ours to keep
  volatile std::sig_atomic_t picture = 0;     // the alternate screen is ours to keep
  volatile std::sig_atomic_t given_back = 0;  // a stop gave the terminal back for a while
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t resumed = 0;
  int event_pipe[2] = {-1, -1};
  int input = STDIN_FILENO;    // the keys come from here
  int output = STDOUT_FILENO;  // the picture goes here
  int tty = -1;                // /dev/tty, when standard input or output is not the terminal
  // The terminal's own sequences, and the two the handlers write, made before they are
  // installed and left as they are while they are.
  TerminalSequences sequences;
  // Alternate screen (saving the cursor), cursor hidden, no wrap at the right edge (a cell in
  // the last column must not move the cursor on), default colours, cleared.
  std::string enter;
  // End of an update cut short, default colours, the alternate screen cleared (a terminal
  // resized meanwhile may otherwise carry its cells over to the normal screen), wrap and
  // cursor back, normal screen with the cursor where it was.
  std::string leave;
};
Shared shared;

struct SavedAction {
  int signal;
  struct sigaction action;
  bool installed;
};
std::array<SavedAction, ending_signals.size() + 3> saved_actions{};

void write_fully(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(shared.output, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{shared.output, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;  // the terminal is gone
    }
  }
}

void give_back() {
  if (shared.picture) write_fully(shared.leave);
  if (shared.taken) ::tcsetattr(shared.input, TCSADRAIN, &shared.original);
}

void take_again() {
  if (shared.taken) ::tcsetattr(shared.input, TCSADRAIN, &shared.raw);
  if (shared.picture) write_fully(shared.enter);
}

void wake() {
  const char b = 0;
  const ssize_t ignored = ::write(shared.event_pipe[1], &b, 1);  // a full pipe is awake already
  (void)ignored;
}

void on_ending_signal(int sig) {
  give_back();
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered, with the default action, when the handler returns
}

void on_stop(int) {
  const int saved_errno = errno;
  give_back();
  shared.given_back = 1;
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until continued; the continue handler takes the terminal again
  if (shared.given_back) {
    // Not stopped after all (an orphaned process group ignores stops): take it back now.
    take_again();
    shared.given_back = 0;
    shared.resumed = 1;
    wake();
  }
  struct sigaction again {};
  again.sa_handler = on_stop;
  sigemptyset(&again.sa_mask);
  ::sigaction(SIGTSTP, &again, nullptr);
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  if (shared.given_back) {
    take_again();
    shared.given_back = 0;
  } else if (shared.taken) {
    // Stopped without notice: whoever had the terminal meanwhile may have changed its settings.
    ::tcsetattr(shared.input, TCSADRAIN, &shared.raw);
  }
  shared.resumed = 1;
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  shared.resized = 1;
  wake();
  errno = saved_errno;
}

void install(std::size_t slot, int sig, void (*handler)(int), bool unless_ignored) {
  SavedAction& saved = saved_actions[slot];
  saved.signal = sig;
  saved.installed = false;
  if (::sigaction(sig, nullptr, &saved.action) != 0) return;
  // A signal ignored by whoever started the process (nohup) stays ignored.
  if (unless_ignored && saved.action.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = sig == SIGWINCH || sig == SIGCONT ? SA_RESTART : 0;
  saved.installed = ::sigaction(sig, &action, nullptr) == 0;
}

void close_tty() {
  if (shared.tty >= 0) ::close(shared.tty);
  shared.tty = -1;
  shared.input = STDIN_FILENO;
  shared.output = STDOUT_FILENO;
}

void uninstall() {
  for (SavedAction& saved : saved_actions) {
    if (saved.installed) ::sigaction(saved.signal, &saved.action, nullptr);
    saved.installed = false;
  }
}

// Holds back the stop and continue handlers while the screen changes, so that they never cut
// into an escape sequence.
class HoldStops {
 public:
  HoldStops() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGCONT);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~HoldStops() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HoldStops(const HoldStops&) = delete;
  HoldStops& operator=(const HoldStops&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open() {
  // Standard input or output may be a pipe or a file (printf q | toerma) while the user sits at
  // the terminal: the keys and the picture then go through the process's terminal itself.
  shared.input = STDIN_FILENO;
  shared.output = STDOUT_FILENO;
  if (!::isatty(shared.input) || !::isatty(shared.output)) {
    shared.tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (shared.tty < 0) return nullptr;
    if (!::isatty(shared.tty)) {
      close_tty();
      return nullptr;
    }
    if (!::isatty(shared.input)) shared.input = shared.tty;
    if (!::isatty(shared.output)) shared.output = shared.tty;
  }
  if (::tcgetattr(shared.input, &shared.original) != 0 ||
      ::pipe2(shared.event_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    close_tty();
    return nullptr;
  }

  const TerminalSequences& s = shared.sequences = terminal_sequences(shared.output);
  shared.enter =
      s.enter_alternate_screen + s.hide_cursor + s.wrap_off + s.default_colours + s.clear_all;
  shared.leave = std::string(end_update) + s.default_colours + s.clear_all + s.wrap_on +
                 s.show_cursor + s.leave_alternate_screen;

  shared.raw = shared.original;
  // Every byte as typed: no line editing, no echo, no signals from Ctrl+C, Ctrl+\ or Ctrl+Z,
  // no flow control on Ctrl+S and Ctrl+Q, no translation of Enter; output as written.
  shared.raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  shared.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  shared.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  shared.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  shared.raw.c_cflag |= CS8;
  shared.raw.c_cc[VMIN] = 1;
  shared.raw.c_cc[VTIME] = 0;

  std::size_t slot = 0;
  for (int sig : ending_signals) install(slot++, sig, on_ending_signal, true);
  install(slot++, SIGTSTP, on_stop, true);
  install(slot++, SIGCONT, on_continue, false);
  install(slot++, SIGWINCH, on_resize, false);

  {
    HoldStops hold;
    shared.taken = 1;
    ::tcsetattr(shared.input, TCSADRAIN, &shared.raw);
  }
  return std::unique_ptr<TerminalSession>(new TerminalSession());
}

TerminalSession::~TerminalSession() {
  restore();
  uninstall();
  for (int& fd : shared.event_pipe) {
    ::close(fd);
    fd = -1;
  }
  close_tty();
}

void TerminalSession::write(std::string_view bytes) {
  HoldStops hold;
  write_fully(bytes);
}

void TerminalSession::enter_picture() {
  HoldStops hold;
  if (shared.picture) return;
  write_fully(shared.enter);
  shared.picture = 1;
}

void TerminalSession::leave_picture() {
  HoldStops hold;
  if (!shared.picture) return;
  shared.picture = 0;
  write_fully(shared.leave);
}

bool TerminalSession::in_picture() const {
  return shared.picture != 0;
}

void TerminalSession::restore() {
  HoldStops hold;
  give_back();
  shared.picture = 0;
  shared.taken = 0;
}

TerminalSize TerminalSession::size() const {
  TerminalSize size;
  winsize ws{};
  if (::ioctl(shared.output, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
    return size;
  }
  size.columns = ws.ws_col;
  size.rows = ws.ws_row;
  if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    const double cell_width = static_cast<double>(ws.ws_xpixel) / ws.ws_col;
    const double cell_height = static_cast<double>(ws.ws_ypixel) / ws.ws_row;
    size.cell_aspect = cell_height / cell_width;
  }
  return size;
}

const TerminalSequences& TerminalSession::sequences() const {
  return shared.sequences;
}

int TerminalSession::input_fd() const {
  return shared.input;
}

int TerminalSession::output_fd() const {
  return shared.output;
}

int TerminalSession::event_fd() const {
  return shared.event_pipe[0];
}

TerminalSession::Events TerminalSession::take_events() {
  std::array<char, 64> drain;
  while (::read(shared.event_pipe[0], drain.data(), drain.size()) > 0) {
  }
  Events events;
  if (shared.resized) {
    shared.resized = 0;
    events.resized = true;
  }
  if (shared.resumed) {
    shared.resumed = 0;
    events.resumed = true;
  }
  return events;
}

}  // namespace toerma
