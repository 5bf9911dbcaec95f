// The platforms Qt will try, in its order, for the environment it finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Display.h"

namespace velora::app {
namespace {

TEST(DisplayTest, QtPlatformsFollowQtsOrder) {
  struct Case {
    DisplayEnvironment environment;
    std::vector<std::string> platforms;
  };
  const Case cases[] = {
      // Qt falls back to X whatever else it tries first.
      {{"", false, false, ""}, {"xcb"}},
      {{"", true, false, ""}, {"xcb"}},
      {{"", true, false, "x11"}, {"xcb"}},
      // A Wayland name or session puts Wayland first, display or not.
      {{"", false, true, ""}, {"wayland", "xcb"}},
      {{"", true, true, ""}, {"wayland", "xcb"}},
      {{"", false, false, "wayland"}, {"wayland", "xcb"}},
      // The user's choice replaces it: a list, options after ':'.
      {{"xcb", false, true, "wayland"}, {"xcb"}},
      {{"wayland", true, false, ""}, {"wayland"}},
      {{"wayland;xcb", false, false, ""}, {"wayland", "xcb"}},
      {{"vnc:size=800x600;;offscreen", false, false, ""}, {"vnc", "offscreen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("QT_QPA_PLATFORM=" + c.environment.qtPlatform + " DISPLAY " +
                 (c.environment.display ? "set" : "unset") + ", WAYLAND_DISPLAY " +
                 (c.environment.waylandDisplay ? "set" : "unset") + ", session " + c.environment.sessionType);
    EXPECT_EQ(QtPlatforms(c.environment), c.platforms);
  }
}

}  // namespace
}  // namespace velora::app
