#include "host/display_hold.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace host {
namespace {

// A client that connects to the local X server by its socket and sends the
// connection setup (little-endian, protocol 11.0, no authorisation).
int StartConnecting(const std::string& strDisplay) {
  const std::string strNumber = strDisplay.substr(1, strDisplay.find('.') - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%s", strNumber.c_str());
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (write(fd, setup, sizeof setup) != static_cast<ssize_t>(sizeof setup)) {
    close(fd);
    return -1;
  }
  return fd;
}

// While the display is held, a client's connection is not answered, however
// often the server serves the holder; once the hold ends it is.
TEST(DisplayHold, AClientThatConnectsWaitsUntilTheHoldEnds) {
  const char* pszDisplay = std::getenv("DISPLAY");
  if (pszDisplay == nullptr || pszDisplay[0] != ':') GTEST_SKIP() << "needs a local X display";
  DisplayHold hold;
  ASSERT_TRUE(hold.Hold());
  EXPECT_TRUE(hold.Held());
  const int fd = StartConnecting(pszDisplay);
  ASSERT_GE(fd, 0);
  // Round trips of the holder give the server many turns to answer.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(hold.Hold());
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "the server answered a client while the display was held";
  hold.Release();
  EXPECT_FALSE(hold.Held());
  ASSERT_EQ(poll(&p, 1, 60000), 1);
  unsigned char status = 0;
  EXPECT_EQ(read(fd, &status, 1), 1);
  EXPECT_EQ(status, 1) << "the connection was refused";
  close(fd);
}

}  // namespace
}  // namespace host
