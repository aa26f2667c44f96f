#include "host/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace host {

namespace {

// An XKB tree the server compiles in a moment: its rules send every model
// and layout to the "min" components, which know Escape, Return, Tab,
// space and the modifiers.
struct KeymapFile {
  const char* pszPath;
  const char* pszText;
};
constexpr KeymapFile kKeymap[] = {
    {"rules/evdev",
     "! model = keycodes\n  * = min\n! model = types\n  * = min\n! model = compat\n  * = min\n"
     "! model = symbols\n  * = min\n! model = geometry\n  * = min\n"},
    {"keycodes/min",
     "default xkb_keycodes \"min\" { minimum = 8; maximum = 255; <ESC> = 9; <TAB> = 23; <RTRN> = 36;\n"
     "  <LCTL> = 37; <LFSH> = 50; <LALT> = 64; <SPCE> = 65; };\n"},
    {"types/min",
     "default xkb_types \"min\" {\n"
     "  type \"ONE_LEVEL\" { modifiers = none; map[none] = Level1; level_name[Level1] = \"Any\"; };\n"
     "  type \"TWO_LEVEL\" { modifiers = Shift; map[Shift] = Level2;\n"
     "    level_name[Level1] = \"Base\"; level_name[Level2] = \"Shift\"; };\n};\n"},
    {"compat/min",
     "default xkb_compatibility \"min\" {\n"
     "  interpret Any + AnyOf(all) { action = SetMods(modifiers = modMapMods); }; };\n"},
    {"symbols/min",
     "default xkb_symbols \"min\" { key <ESC> { [ Escape ] }; key <TAB> { [ Tab ] }; key <RTRN> { [ Return ] };\n"
     "  key <LCTL> { [ Control_L ] }; key <LFSH> { [ Shift_L ] }; key <LALT> { [ Alt_L ] };\n"
     "  key <SPCE> { [ space ] };\n"
     "  modifier_map Control { <LCTL> }; modifier_map Shift { <LFSH> }; modifier_map Mod1 { <LALT> }; };\n"},
    {"geometry/min", "default xkb_geometry \"min\" { width = 100; height = 40; };\n"},
};

// Writes the keymap tree into a new folder; "" when it cannot, and the
// server then compiles its usual keymap.
std::string WriteKeymap() {
  const char* pszBase = std::getenv("TMPDIR");
  std::string strTemplate =
      std::string(pszBase != nullptr && *pszBase != '\0' ? pszBase : "/tmp") + "/photoloom-xkb.XXXXXX";
  if (mkdtemp(strTemplate.data()) == nullptr) return "";
  std::error_code error;
  for (const KeymapFile& f : kKeymap) {
    const std::filesystem::path path = std::filesystem::path(strTemplate) / f.pszPath;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path);
    out << f.pszText;
    out.close();
    if (!out) {
      std::filesystem::remove_all(strTemplate, error);
      return "";
    }
  }
  return strTemplate;
}

}  // namespace

PrivateDisplay::~PrivateDisplay() {
  Stop();
  if (m_nReadFd >= 0) close(m_nReadFd);
}

void PrivateDisplay::RemoveKeymap() {
  if (m_strKeymapDir.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(m_strKeymapDir, error);
  m_strKeymapDir.clear();
}

bool PrivateDisplay::Launch(std::string* pError) {
  const std::string strXvfb = FindProgram("Xvfb");
  if (strXvfb.empty()) {
    if (pError != nullptr) *pError = "no display and no Xvfb to make one (install the xvfb package)";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    if (pError != nullptr) *pError = "cannot start Xvfb";
    return false;
  }
  // Xvfb writes the display number it chose to the descriptor once it
  // accepts connections. Neither program draws with OpenGL, and GLX's
  // start (loading Mesa) is half of Xvfb's.
  std::vector<std::string> argv{strXvfb,    "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                "-nolisten", "tcp",        "-extension",           "GLX"};
  m_strKeymapDir = WriteKeymap();
  if (!m_strKeymapDir.empty()) argv.insert(argv.end(), {"-xkbdir", m_strKeymapDir});
  const bool bStarted = m_server.Start(argv, {}, pError, fds[1], true);
  close(fds[1]);
  if (!bStarted) {
    close(fds[0]);
    RemoveKeymap();
    return false;
  }
  m_nReadFd = fds[0];
  return true;
}

bool PrivateDisplay::Ready() const {
  if (m_nReadFd < 0) return true;
  pollfd p{m_nReadFd, POLLIN, 0};
  return poll(&p, 1, 0) != 0;
}

bool PrivateDisplay::WaitReady(std::string* pError, int nTimeoutMs) {
  if (m_nReadFd < 0) return !m_strDisplay.empty();
  std::string strNumber;
  pollfd p{m_nReadFd, POLLIN, 0};
  int nLeft = nTimeoutMs;
  while (nLeft > 0) {
    const int r = poll(&p, 1, 100);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      char buffer[32];
      const ssize_t n = read(m_nReadFd, buffer, sizeof buffer);
      if (n <= 0) break;
      strNumber.append(buffer, static_cast<size_t>(n));
      if (strNumber.find('\n') != std::string::npos) break;
    } else {
      nLeft -= 100;
    }
    if (m_server.Poll()) break;
  }
  close(m_nReadFd);
  m_nReadFd = -1;
  // The server has read its keymap once it is ready (or has failed).
  RemoveKeymap();
  while (!strNumber.empty() && (strNumber.back() == '\n' || strNumber.back() == '\r')) strNumber.pop_back();
  if (strNumber.empty()) {
    Stop();
    if (pError != nullptr) *pError = "Xvfb gave no display";
    return false;
  }
  m_strDisplay = ":" + strNumber;
  setenv("DISPLAY", m_strDisplay.c_str(), 1);
  return true;
}

void PrivateDisplay::BeginStop() {
  if (m_server.Running()) m_server.Signal(SIGTERM);
}

void PrivateDisplay::Stop() {
  if (m_server.Running()) {
    m_server.Signal(SIGTERM);
    m_server.Wait();
  }
  RemoveKeymap();
}

}  // namespace host
