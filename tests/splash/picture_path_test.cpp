// Where ShowSplash looks for the picture, given the recorded module file name:
// behind the last backslash, never past the 260-character buffer.
#include <gmock/gmock.h>

#include "splash.h"
#include "stand_in_fixture.h"
#include "startup.h"

namespace {

using PicturePathTest = StandInTest;

TEST_F(PicturePathTest, PictureNameGoesBehindTheLastBackslashOnly) {
  // A directory whose path, with its backslash, leaves exactly room for
  // "mirtova.jpg" and its NUL, and one that is a character longer.
  const std::string fits = "C:\\" + std::string(244, 'd') + "\\";
  const std::string tooLong = "C:\\" + std::string(245, 'd') + "\\";
  ASSERT_EQ(fits.size() + sizeof(SPLASH_PICTURE_NAME), MAX_PATH);

  struct Case {
    const char* name;
    std::string moduleFileName;
    std::vector<std::string> expectedOpens;
  };
  const Case cases[] = {
      {"bare name", "game.exe", {"mirtova.jpg"}},
      {"empty name", "", {"mirtova.jpg"}},
      {"full path", "C:\\Games\\Mirtova\\game.exe", {"C:\\Games\\Mirtova\\mirtova.jpg"}},
      {"forward slashes are no separators", "C:/Games/Mirtova/game.exe", {"mirtova.jpg"}},
      {"mixed separators", "C:\\Games/Mirtova/game.exe", {"C:\\mirtova.jpg"}},
      {"trailing backslash", "C:\\Games\\", {"C:\\Games\\mirtova.jpg"}},
      {"longest directory that fits", fits + "g.exe", {fits + "mirtova.jpg"}},
      {"directory too long: no picture", tooLong + "g.exe", {}},
      {"long bare name", std::string(MAX_PATH - 1, 'n'), {"mirtova.jpg"}},
  };
  for (const Case& c : cases) {
    standin::Reset();
    lstrcpyA(ModuleFileName, c.moduleFileName.c_str());
    EXPECT_EQ(ShowSplash(LibraryInstance, ModuleFileName), 0) << c.name;  // none of these files exists
    EXPECT_EQ(standin::OpenedPaths(), c.expectedOpens) << c.name;
    EXPECT_TRUE(standin::Dialogs().empty()) << c.name;
  }
}

}  // namespace
