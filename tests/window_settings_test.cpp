// The window's settings file: what it reads, what makes it count as damaged, where it lives, and
// that it is replaced whole.
#include "frontends/shared/window_settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

struct GoodCase {
  const char* what;
  const char* text;
  // No value means the file does not say, which differs from a plain false.
  std::optional<bool> fullscreen;
  std::optional<Size> window;
};

// Spaces around the key and the value are dropped, as is the CR, so " width = 1500 \r\n" gives
// 1500. A key given twice takes its last value: fullscreen=1 and then fullscreen=0 ends as false,
// even with no line end after it. The limits 100 and 16384 are themselves allowed.
const GoodCase kGoodCases[] = {
    {"an empty file", "", std::nullopt, std::nullopt},
    {"as the game writes it", "# comment\nfullscreen=0\nwidth=972\nheight=729\n", false,
     Size{972, 729}},
    {"fullscreen only", "fullscreen=1\n", true, std::nullopt},
    {"spaces, CR LF, blank lines, no last line end", " width = 1500 \r\n\r\nheight=800\r\n",
     std::nullopt, Size{1500, 800}},
    {"the later of two", "fullscreen=1\nfullscreen=0", false, std::nullopt},
    {"the smallest and largest sides", "width=100\nheight=16384\n", std::nullopt, Size{100, 16384}},
};

TEST(WindowSettingsParse, ReadsWhatIsThere) {
  for (const GoodCase& c : kGoodCases) {
    const Result<WindowSettings> read = parse_window_settings(c.text);
    ASSERT_TRUE(read) << c.what << ": " << read.reason();
    EXPECT_EQ(read->fullscreen, c.fullscreen) << c.what;
    EXPECT_EQ(read->window.has_value(), c.window.has_value()) << c.what;
    // Whether both have a size was compared above without ending the test, so the sizes are read
    // only where both exist.
    if (read->window && c.window) {
      EXPECT_EQ(read->window->width, c.window->width) << c.what;
      EXPECT_EQ(read->window->height, c.window->height) << c.what;
    }
  }
}

struct DamagedCase {
  const char* text;
  // Part of the reason, not all of it: the test searches for it within the full text.
  const char* problem;
};

// Each makes the whole file count as damaged: nothing of it is used, not even the good lines.
const DamagedCase kDamagedCases[] = {
    {"fullscreen=1\nthis is not a setting\n", "line 2 is not key=value"},
    {"fullscreen=yes\n", "line 1 has a fullscreen other than 0 or 1"},
    {"fullscreen=1\nwidth=wide\nheight=600\n", "line 2 has a width that is not a number"},
    {"width=800\nheight=99\n", "line 2 has a height that is not a number from 100 to 16384"},
    {"width=16385\nheight=600\n", "line 1 has a width that is not a number"},
    {"width=800x\nheight=600\n", "line 1 has a width that is not"},
    {"width=-800\nheight=600\n", "line 1 has a width that is not"},
    {"fullscreen=1\nwidth=800\n", "it has a width without a height"},
    {"height=600\n", "it has a height without a width"},
    {"Width=800\n", "line 1 is not key=value"},
    {"=1\n", "line 1 is not key=value"},
    {"name=a\x01z\n", "line 1 is not key=value"},
    {"\x89PNG\r\n\x1a\n", "line 1 is not key=value"},
};

// Lines count from 1, and a number must fill its whole value, so 800x and -800 are refused like a
// word. 99 and 16385 lie one outside the limits. A width without its height is no single line's
// mistake, so that reason names no line. Keys are case-sensitive: "Width" is refused.
TEST(WindowSettingsParse, ADamagedFileIsIgnoredWhole) {
  for (const DamagedCase& c : kDamagedCases) {
    const Result<WindowSettings> read = parse_window_settings(c.text);
    ASSERT_FALSE(read) << "file \"" << c.text << "\" was read";
    EXPECT_NE(read.reason().find(c.problem), std::string::npos)
        << "file \"" << c.text << "\": problem \"" << read.reason() << "\"";
  }
  // One byte more than the limit. Without its first character the same text is exactly 4096 bytes,
  // a single comment line, and reads as settings with nothing set.
  const std::string long_file(4097, '#');
  const Result<WindowSettings> too_long = parse_window_settings(long_file);
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.reason(), "it is longer than 4096 bytes");
  const Result<WindowSettings> longest = parse_window_settings(long_file.substr(1));
  ASSERT_TRUE(longest) << longest.reason();
  EXPECT_EQ(*longest, WindowSettings{});
}

// Keys the window does not know are carried inside the settings, so a read, a change and a write
// do not lose them. They come after the window's own keys, in the order they were read, with the
// spaces around "=" gone but those within a value kept: "zoom-mode = odd" becomes "zoom-mode=odd",
// while "1 2" stays.
TEST(WindowSettingsFormat, ReadsBackAsWrittenAndKeepsOtherKeys) {
  const Result<WindowSettings> read =
      parse_window_settings("zoom-mode = odd\nfullscreen=0\nwidth=1000\nheight=750\nx_y=1 2\n");
  ASSERT_TRUE(read) << read.reason();
  WindowSettings changed = *read;
  changed.fullscreen = true;
  const std::string text = format_window_settings(changed);
  EXPECT_EQ(text,
            "# The Vemla window as it was last left; vemla --help tells the options.\n"
            "fullscreen=1\nwidth=1000\nheight=750\nzoom-mode=odd\nx_y=1 2\n");
  const Result<WindowSettings> back = parse_window_settings(text);
  ASSERT_TRUE(back) << back.reason();
  EXPECT_EQ(*back, changed);
}

TEST(WindowSettingsPath, FollowsTheBaseDirectoryRules) {
  struct Case {
    const char* what;
    // Stands in for the process's variables, so the test neither depends on the real ones nor
    // changes them.
    std::map<std::string, std::string> environment;
    std::optional<std::filesystem::path> expected;
  };
  // XDG_CONFIG_HOME counts only as an absolute path; otherwise the folder is .config under HOME,
  // which must be absolute too. With neither usable there is no path at all, rather than one
  // relative to the current folder.
  const Case cases[] = {
      {"XDG_CONFIG_HOME",
       {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}},
       "/cfg/vemla/vemla.ini"},
      {"a relative XDG_CONFIG_HOME is ignored",
       {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/p"}},
       "/home/p/.config/vemla/vemla.ini"},
      {"an empty XDG_CONFIG_HOME is ignored",
       {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}},
       "/home/p/.config/vemla/vemla.ini"},
      {"HOME alone", {{"HOME", "/home/p"}}, "/home/p/.config/vemla/vemla.ini"},
      {"neither", {}, std::nullopt},
      {"a relative HOME", {{"HOME", "p"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    // As environment_path gives them: an empty variable is none.
    const auto lookup = [&](const char* name) -> std::optional<std::filesystem::path> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end() || found->second.empty()) return std::nullopt;
      return std::filesystem::path(found->second);
    };
    EXPECT_EQ(window_settings_path(lookup), c.expected) << c.what;
  }
}

TEST(WindowSettingsFile, IsWrittenWholeIntoAFolderItMakes) {
  testing::TempFolder folder;
  // Neither "config" nor "vemla" exists yet, so the first write has to make both.
  const std::filesystem::path path = folder / "config" / "vemla" / "vemla.ini";
  // Not there yet: no settings, and no problem.
  const Result<WindowSettings> none = read_window_settings(path);
  ASSERT_TRUE(none) << none.reason();
  EXPECT_EQ(*none, WindowSettings{});
  WindowSettings settings;
  settings.window = Size{1500, 800};
  // The first pass creates the file and the second replaces it. In the first, fullscreen is left
  // unset rather than set to false, so it also shows that an unset value comes back unset.
  for (const bool fullscreen : {false, true}) {
    if (fullscreen) settings.fullscreen = true;
    const Result<> written = write_window_settings(path, settings);
    ASSERT_TRUE(written) << written.reason();
    const Result<WindowSettings> read = read_window_settings(path);
    ASSERT_TRUE(read) << read.reason();
    EXPECT_EQ(*read, settings);
  }
  // Only the file itself is left in its folder: the new one replaced it by name.
  std::set<std::string> names;
  // A helper file left behind by the writing would turn up here as a second name.
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"vemla.ini"}));
}

TEST(WindowSettingsFile, ReportsWhatCannotBeReadOrWritten) {
  testing::TempFolder folder;
  // A plain file where the path needs a folder: no folder can be made there, so the write must
  // fail.
  folder.put("file", "x");
  EXPECT_FALSE(write_window_settings(folder / "file" / "vemla.ini", {}));
  // A folder under the settings file's own name stops the write, and the reading below meets it
  // again as "not a plain file".
  std::filesystem::create_directory(folder / "vemla.ini");
  EXPECT_FALSE(write_window_settings(folder / "vemla.ini", {}));
  folder.put("big.ini", std::string(5000, '#'));
  const std::pair<const char*, const char*> unread[] = {
      {"vemla.ini", "it is not a plain file"}, {"big.ini", "it is longer than 4096 bytes"}};
  for (const auto& [name, problem] : unread) {
    const Result<WindowSettings> read = read_window_settings(folder / name);
    ASSERT_FALSE(read) << name;
    EXPECT_EQ(read.reason(), problem) << name;
  }
}

// A settings file that the window could not read as its own is never written over, and neither
// is what a link under its name leads to; one that reads as its own is, through the player's link.
TEST(WindowSettingsFile, AFileThatIsNotTheWindowsIsNeverWrittenOver) {
  testing::TempFolder folder;
  const std::string notes = "My notes\nwidth is what I measure\n";
  // 10 << 20 is 10485760 bytes. All of them are '#', which would pass as a comment, so only the
  // length can make this file refused.
  const std::string large(10 << 20, '#');
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;  // what the file (or the link's target) holds
    bool link;
  };
  const Case cases[] = {
      {"a link to the player's notes", "a.ini", notes, true},
      {"the player's notes", "b.ini", notes, false},
      {"a 10 MB file", "c.ini", large, false},
  };
  WindowSettings settings;
  settings.fullscreen = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For a link, the bytes go into notes.txt and the link gets the case's name; otherwise the
    // file itself bears that name. The write below always goes to the case's name.
    const std::filesystem::path file = folder / (c.link ? "notes.txt" : c.name);
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the write looks at it.
    std::ofstream(file, std::ios::binary) << c.bytes;
    if (c.link) std::filesystem::create_symlink("notes.txt", folder / c.name);
    const Result<> said = write_window_settings(folder / c.name, settings);
    ASSERT_FALSE(said);
    EXPECT_NE(said.reason().find("is left as it is"), std::string::npos) << said.reason();
    EXPECT_EQ(folder.get(file.filename().string()), c.bytes);
    // The name must also stay what it was: a link still a link, a plain file still plain.
    EXPECT_EQ(std::filesystem::is_symlink(folder / c.name), c.link);
  }
  // The player's own link to settings of the window's, kept elsewhere, is written through.
  folder.put("kept.ini", "fullscreen=0\n");
  // The target is relative, so it is found from the link's own folder.
  std::filesystem::create_symlink("kept.ini", folder / "vemla.ini");
  const Result<> through = write_window_settings(folder / "vemla.ini", settings);
  ASSERT_TRUE(through) << through.reason();
  // Replacing a file by name would put a plain file in the link's place, so the new file has to go
  // in under the target's name. Reading kept.ini directly shows that the target changed, from
  // fullscreen=0 to true.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "vemla.ini"));
  const Result<WindowSettings> kept = read_window_settings(folder / "kept.ini");
  ASSERT_TRUE(kept) << kept.reason();
  EXPECT_EQ(kept->fullscreen, true);
}

}  // namespace
}  // namespace vemla::frontends
