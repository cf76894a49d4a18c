// vemla-headless as a script or a test drives it: its options, its errors and its output files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os_file.hpp"
#include "puzzle/board.hpp"
#include "support/solved_grid.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using vemla::testing::kSaveName;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The raw text of one field of the state file: a number, true/false/null, "text" or [x, y].
std::string json_field(const std::string& json, const std::string& name) {
  const std::size_t key = json.find("\"" + name + "\"");
  const std::size_t colon = key == std::string::npos ? key : json.find(':', key);
  if (colon == std::string::npos) return "<no field " + name + ">";
  const std::size_t start = json.find_first_not_of(" \t\n", colon + 1);
  if (start == std::string::npos) return "<no value of " + name + ">";
  std::size_t end = 0;
  if (json[start] == '[') {
    end = json.find(']', start) + 1;
  } else if (json[start] == '"') {
    end = json.find('"', start + 1) + 1;
  } else {
    end = json.find_first_of(",\n}", start);
  }
  return json.substr(start, end - start);
}

// Each test runs the tool in a folder of its own, which is its current directory.
class HeadlessCli : public ::testing::Test {
 protected:
  // With a shell prefix such as "ulimit -f 0;" for the run.
  Outcome run(const std::vector<std::string>& arguments, const std::string& prefix = "") {
    std::string command =
        "cd " + shell_quoted(dir_.string()) + " && " + prefix + " " + VEMLA_HEADLESS_PATH;
    for (const std::string& a : arguments) command += " " + shell_quoted(a);
    command += " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = read_file(dir_ / "out.txt");
    outcome.err = read_file(dir_ / "err.txt");
    return outcome;
  }

  // The state after a script, with --numlock when given.
  std::string state_after(const std::string& keys, const std::string& num_lock = "off") {
    const Outcome o = run({"--numlock", num_lock, "--keys", keys, "--state", "state.json"});
    EXPECT_TRUE(o.status == 0) << "--keys " << keys << " exited " << o.status << ": " << o.err;
    return read_file(dir_ / "state.json");
  }

  vemla::testing::TempFolder folder_;
  const fs::path& dir_ = folder_.path();
};

TEST_F(HeadlessCli, WrongOptionsAndKeysExitTwoWithUsage) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;  // part of the message, with the offending text quoted
  };
  const Case cases[] = {
      {{"--bogus"}, "\"--bogus\""},
      {{"stray"}, "\"stray\""},
      {{"--keys"}, "--keys needs a value"},
      {{"--frame"}, "--frame needs a value"},
      {{"--keys", "x", "--state"}, "--state needs a value"},
      {{"--keys", "ab{Foo}c"}, "\"{Foo}\""},
      {{"--keys", "{Up"}, "\"{Up\""},
      {{"--keys", "x", "--keys", "{Kp10}"}, "\"{Kp10}\""},
      {{"--keys", "x{Click 640,1}"}, "\"{Click 640,1}\""},
      {{"--numlock", "yes"}, "\"yes\""},
      {{"--numlock"}, "--numlock needs a value"},
      {{"--keys-file", "no-such-file.txt"}, "\"no-such-file.txt\""},
      {{"--help=now"}, "--help"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, 2) << shown;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << shown << "said: " << o.err;
    EXPECT_NE(o.err.find("usage: vemla-headless"), std::string::npos) << shown << o.err;
    EXPECT_FALSE(fs::exists(dir_ / kSaveName)) << shown;
  }
}

// The file that VEMLA_HEADLESS_STARTED names is there after every run the tool began, whatever
// its end: a game, an export, a usage error, --help; empty, the variable names no file.
TEST_F(HeadlessCli, TheStartedFileIsMadeByEveryRunOfTheTool) {
  const std::vector<std::string> runs[] = {
      {"--keys", "xA{Esc}y"}, {"--export-puz", "p.puz"}, {"--bogus"}, {"--help"}};
  for (const std::vector<std::string>& arguments : runs) {
    SCOPED_TRACE(arguments.front());
    fs::remove(dir_ / "started");
    const Outcome o = run(arguments, "VEMLA_HEADLESS_STARTED=started");
    EXPECT_TRUE(fs::exists(dir_ / "started")) << "status " << o.status << ": " << o.err;
  }
  fs::remove(dir_ / "started");
  EXPECT_EQ(run({"--version"}, "VEMLA_HEADLESS_STARTED=").status, 0);
  EXPECT_EQ(folder_.listing(), std::set<std::string>({"err.txt", "out.txt", "p.puz", kSaveName}));
}

TEST_F(HeadlessCli, HelpNamesEveryOptionAndTheKeyNotation) {
  const Outcome o = run({"--help"});
  EXPECT_EQ(o.status, 0);
  for (const char* word : {"--keys ", "--keys-file", "--numlock", "--frame ", "--png", "--frames",
                           "--state", "--export-puz", "{NAME}", "KpEnter", "Close", "LBrace",
                           "{Click X,Y}", "{WheelUp}", "{WheelDown}"}) {
    EXPECT_NE(o.out.find(word), std::string::npos) << "--help does not mention " << word;
  }
}

TEST_F(HeadlessCli, AnOutputThatCannotBeWrittenIsNamedAndExitsOne) {
  std::ofstream(dir_ / "plain-file") << "in the way";
  const std::vector<std::vector<std::string>> cases{
      {"--frame", "missing/end.pgm"},
      {"--png", "missing/end.png"},
      {"--state", "missing/state.json"},
      {"--frames", "plain-file/frames"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::vector<std::string> with_keys = arguments;
    with_keys.insert(with_keys.end(), {"--keys", "x"});
    const Outcome o = run(with_keys);
    EXPECT_EQ(o.status, 1) << arguments[0] << ": " << o.err;
    EXPECT_NE(o.err.find(arguments[1]), std::string::npos)
        << arguments[0] << " does not name " << arguments[1] << ": " << o.err;
  }
  // Every output is tried: the one that fails keeps neither the others from being written nor
  // its status from the end.
  const std::map<std::string, std::string> outputs{{"--frames", "frames"},
                                                   {"--frame", "end.pgm"},
                                                   {"--png", "end.png"},
                                                   {"--state", "state.json"}};
  struct Failing {
    std::string option;
    std::string given;
    std::string named;  // in the error
  };
  const Failing failing[] = {
      // The film stops at its second frame, whose name a folder holds.
      {"--frames", "frames", "frames/0001.pgm"},
      {"--frame", "plain-file/end.pgm", "plain-file/end.pgm"},
      {"--png", "plain-file/end.png", "plain-file/end.png"},
      {"--state", "plain-file/state.json", "plain-file/state.json"},
  };
  for (const Failing& c : failing) {
    SCOPED_TRACE(c.option);
    for (const auto& [option, file] : outputs) fs::remove_all(dir_ / file);
    fs::create_directories(dir_ / "frames" / "0001.pgm");
    std::vector<std::string> arguments{"--keys", "x"};
    for (const auto& [option, file] : outputs) {
      arguments.insert(arguments.end(), {option, option == c.option ? c.given : file});
    }
    const Outcome o = run(arguments);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
    for (const auto& [option, file] : outputs) {
      if (option == c.option || option == "--frames") continue;
      EXPECT_TRUE(fs::exists(dir_ / file)) << option << " was not written";
    }
  }
}

// A binary PGM of palette indices: "P5", width, height, maxval 15, one byte a pixel.
struct Pgm {
  int width = 0;
  int height = 0;
  int maxval = 0;
  std::string pixels;
};

Pgm read_pgm(const std::string& file) {
  std::istringstream in(file);
  std::string magic;
  Pgm pgm;
  in >> magic >> pgm.width >> pgm.height >> pgm.maxval;
  if (magic != "P5" || !in) return {};
  in.get();  // the one whitespace byte before the pixels
  pgm.pixels = file.substr(static_cast<std::size_t>(in.tellg()));
  return pgm;
}

TEST_F(HeadlessCli, FramesArePalettePgmsOfTheScreenInEachMode) {
  struct Case {
    const char* keys;
    int height;
  };
  for (const Case& c : {Case{"x", 480}, Case{"x{Esc}n", 400}}) {
    const Outcome o = run({"--keys", c.keys, "--frame", "end.pgm", "--png", "end.png"});
    ASSERT_EQ(o.status, 0) << c.keys << ": " << o.err;
    const Pgm pgm = read_pgm(read_file(dir_ / "end.pgm"));
    EXPECT_EQ(pgm.width, 640) << c.keys;
    EXPECT_EQ(pgm.height, c.height) << c.keys;
    EXPECT_EQ(pgm.maxval, 15) << c.keys;
    ASSERT_EQ(pgm.pixels.size(), 640U * static_cast<std::size_t>(c.height)) << c.keys;
    int colours = 0;
    std::array<bool, 256> seen{};
    for (const char p : pgm.pixels) {
      const auto index = static_cast<unsigned char>(p);
      ASSERT_LE(index, 15) << c.keys << ": a pixel outside the palette";
      if (!seen[index]) ++colours;
      seen[index] = true;
    }
    EXPECT_GE(colours, 3) << c.keys << ": the picture is nearly blank";

    // The PNG: its signature, then the IHDR chunk with width and height, big-endian.
    const std::string png = read_file(dir_ / "end.png");
    ASSERT_GE(png.size(), 24U) << c.keys;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << c.keys;
    EXPECT_EQ(png.substr(12, 4), "IHDR") << c.keys;
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01", 7) +
                                     static_cast<char>(c.height == 480 ? 0xE0 : 0x90))
        << c.keys;
  }
}

TEST_F(HeadlessCli, FramesFilmEachKeyAskedForAndTheEnd) {
  struct Case {
    const char* keys;
    int asked;  // keys the game took before the run ended
  };
  // The last script ends the game after three keys; the rest are never asked for.
  for (const Case& c : {Case{"", 0}, Case{"xab", 3}, Case{"x{Right}{Esc}nzzz", 4}}) {
    fs::remove_all(dir_ / "film");
    fs::remove(dir_ / kSaveName);
    const Outcome o =
        run({"--keys", c.keys, "--frames", "film/deep", "--frame", "end.pgm", "--state", "s.json"});
    ASSERT_EQ(o.status, 0) << c.keys << ": " << o.err;
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "film/deep")) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), static_cast<std::size_t>(c.asked + 1)) << c.keys;
    for (std::size_t k = 0; k < names.size(); ++k) {
      std::string expected = std::to_string(k) + ".pgm";
      expected.insert(0, 8 - std::min<std::size_t>(8, expected.size()), '0');
      EXPECT_EQ(names[k], expected) << c.keys;
    }
    EXPECT_EQ(read_file(dir_ / "film/deep" / names.back()), read_file(dir_ / "end.pgm"))
        << c.keys << ": the last frame is not the screen at the end";
    EXPECT_EQ(json_field(read_file(dir_ / "s.json"), "keys_used"), std::to_string(c.asked))
        << c.keys;
  }
  // The title screen, then the puzzle screen, then the puzzle screen with a letter.
  run({"--keys", "xa", "--frames", "film"});
  const std::string title = read_file(dir_ / "film/0000.pgm");
  const std::string puzzle = read_file(dir_ / "film/0001.pgm");
  const std::string lettered = read_file(dir_ / "film/0002.pgm");
  EXPECT_NE(title, puzzle);
  EXPECT_NE(puzzle, lettered);
}

// The click's keys are typed one by one, each filmed, and the script counts the click as one key.
TEST_F(HeadlessCli, AClickFilmsTheKeysItStandsFor) {
  const auto film = [&](const std::string& keys, const std::string& name) {
    const Outcome o = run({"--keys", keys, "--frames", name, "--state", name + ".json"});
    EXPECT_EQ(o.status, 0) << keys << ": " << o.err;
    std::vector<std::string> frames;
    for (std::size_t k = 0;; ++k) {
      const std::string number = std::to_string(k);
      const fs::path frame = dir_ / name / (std::string(4 - number.size(), '0') + number + ".pgm");
      if (!fs::exists(frame)) break;
      frames.push_back(read_file(frame));
    }
    return std::pair{frames, read_file(dir_ / (name + ".json"))};
  };
  // Cell 125 from cell 1: left to cell 8, which wraps in the top row, then up, which wraps in
  // the column.
  const auto [clicked, clicked_state] = film("x{Click 260,335}z", "clicked");
  const auto [typed, typed_state] = film("x{Left}{Up}z", "typed");
  ASSERT_EQ(clicked.size(), 5U);
  EXPECT_TRUE(clicked == typed) << "the frames of the click are not those of its keys";
  EXPECT_EQ(json_field(clicked_state, "current_cell"), "125");
  EXPECT_EQ(json_field(clicked_state, "letters"), json_field(typed_state, "letters"));
  EXPECT_EQ(json_field(clicked_state, "keys_used"), "3");
  EXPECT_EQ(json_field(clicked_state, "keys_total"), "3");
}

TEST_F(HeadlessCli, StateTellsWhereTheGameStands) {
  struct Case {
    const char* keys;
    std::vector<std::pair<const char*, std::string>> fields;
  };
  const Case cases[] = {
      {"",
       {{"waiting_for", "\"title\""},
        {"ended", "false"},
        {"exit_status", "null"},
        {"screen_mode", "12"},
        {"keys_used", "0"}}},
      {"x{Right}{Right}c{Down}",
       {{"waiting_for", "\"play\""},
        {"current_cell", "12"},
        {"direction", "\"across\""},
        {"ended", "false"},
        {"exit_status", "null"},
        {"lock_flags", "0"},
        {"num_lock_changed", "false"},
        {"game_resumed", "false"},
        {"error_code", "53"},  // the restore found no progress file
        {"keys_used", "5"}}},
      {"x+", {{"across_index", "2"}, {"across_number", "5"}, {"direction", "\"across\""}}},
      {"x[+", {{"direction", "\"down\""}, {"down_index", "2"}, {"down_number", "2"}}},
      {"x\\", {{"waiting_for", "\"solution\""}}},
      {"x{Esc}", {{"waiting_for", "\"save_prompt\""}, {"ended", "false"}}},
      {"x{Close}", {{"waiting_for", "\"save_prompt\""}}},
      {"x{Esc}y",
       {{"waiting_for", "\"farewell\""},
        {"ended", "true"},
        {"exit_status", "0"},
        {"screen_mode", "0"}}},
      {"{Close}", {{"ended", "true"}, {"exit_status", "0"}, {"closed", "true"}}},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / kSaveName);
    const std::string json = state_after(c.keys);
    for (const auto& [name, value] : c.fields) {
      EXPECT_EQ(json_field(json, name), value) << "--keys " << c.keys << ", field " << name;
    }
  }

  const std::string json = state_after("x{Right}{Right}c{Down}");
  std::string letters(125, '.');
  letters[2] = 'C';
  EXPECT_EQ(json_field(json, "letters"), "\"" + letters + "\"");
  const vemla::platform::Point cell12 = vemla::puzzle::cursor_position(12);
  EXPECT_EQ(json_field(json, "cursor"),
            "[" + std::to_string(cell12.x) + ", " + std::to_string(cell12.y) + "]");
  EXPECT_EQ(json_field(state_after("x"), "cursor"), "[69, 35]");
}

// Every letter a cell can hold comes out in the state as itself, and an empty cell as ".".
TEST_F(HeadlessCli, StateLettersShowEveryLetter) {
  std::string line(125, '\xFF');
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t k = 0; k < alphabet.size(); ++k) line[k * 4] = alphabet[k];
  std::ofstream(dir_ / kSaveName, std::ios::binary) << line << "\r\n 1 \r\n";
  std::string expected(125, '.');
  for (std::size_t k = 0; k < alphabet.size(); ++k) expected[k * 4] = alphabet[k];
  EXPECT_EQ(json_field(state_after("xC"), "letters"), "\"" + expected + "\"");
}

// The state has "solved": true once every cell holds the solution's letter, and no such field
// before.
TEST_F(HeadlessCli, StateSaysWhenTheGridIsSolved) {
  struct Case {
    const char* keys;
    bool solved;
  };
  for (const Case& c : {Case{"xC", false}, Case{"xCH", true}, Case{"xCG", false},
                        Case{"xCH{Esc}", true}, Case{"xCH ", false}}) {
    std::ofstream(dir_ / kSaveName, std::ios::binary) << vemla::testing::all_but_the_last();
    const std::string json = state_after(c.keys);
    EXPECT_EQ(json_field(json, "solved"), c.solved ? "true" : "<no field solved>") << c.keys;
  }
}

TEST_F(HeadlessCli, QuittingWithYesSavesInTheCurrentDirectory) {
  const Outcome o = run({"--keys", "xq{Esc}y"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(fs::exists(dir_ / kSaveName));
}

TEST_F(HeadlessCli, AFileSizeLimitFailsTheSaveInsteadOfKillingTheRun) {
  // Nothing can be written, not even the tool's own messages: only the status tells.
  const Outcome o = run({"--keys", "xab{Esc}y "}, "ulimit -f 0;");
  EXPECT_EQ(o.status, 1) << "killed, or the failed save not told, under a file-size limit of 0";
  EXPECT_FALSE(fs::exists(dir_ / kSaveName));
  for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "out.txt" || name == "err.txt") << "left behind: " << name;
  }
}

TEST_F(HeadlessCli, KeypadFollowsTheEmulatedNumLock) {
  struct Case {
    const char* num_lock;
    const char* keys;
    const char* current_cell;
    const char* lock_flags;
    const char* num_lock_changed;
  };
  // Cell 10 is below cell 1. Num Lock on at start is switched off for play, so the keypad
  // moves; pressed during play, it turns the keypad into digits, which the game ignores.
  const Case cases[] = {
      {"off", "x{Down}", "10", "0", "false"},       {"off", "x{Kp2}", "10", "0", "false"},
      {"on", "x{Kp2}", "10", "0", "true"},          {"off", "x{NumLock}{Kp2}", "1", "32", "false"},
      {"on", "x{NumLock}{Kp2}", "1", "32", "true"}, {"on", "x{Esc}n", "1", "32", "true"},
  };
  for (const Case& c : cases) {
    const std::string json = state_after(c.keys, c.num_lock);
    const std::string shown = std::string("--numlock ") + c.num_lock + " --keys " + c.keys;
    EXPECT_EQ(json_field(json, "current_cell"), c.current_cell) << shown;
    EXPECT_EQ(json_field(json, "lock_flags"), c.lock_flags) << shown;
    EXPECT_EQ(json_field(json, "num_lock_changed"), c.num_lock_changed) << shown;
  }
}

TEST_F(HeadlessCli, KeysFilesWrapAndFollowKeysInOrder) {
  std::ofstream(dir_ / "keys.txt", std::ios::binary) << "{Right}\r\nc\n{Down}\n";
  const Outcome o = run({"--keys", "x", "--keys-file", "keys.txt", "--keys", "d", "--state", "s"});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string from_file = read_file(dir_ / "s");
  EXPECT_EQ(from_file, state_after("x{Right}c{Down}d"));
  EXPECT_EQ(json_field(from_file, "keys_used"), "5");

  std::ofstream(dir_ / "broken.txt") << "{Ri\nght}";
  const Outcome broken = run({"--keys-file", "broken.txt"});
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("\"{Ri\""), std::string::npos) << broken.err;
  EXPECT_NE(broken.err.find("broken.txt"), std::string::npos) << broken.err;
}

TEST_F(HeadlessCli, ExportPuzWritesThePuzzleWithoutPlaying) {
  const Outcome o = run({"--export-puz", "vemla.puz", "--keys", "x{Esc}y"});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string puz = read_file(dir_ / "vemla.puz");
  ASSERT_GE(puz.size(), 52U);
  EXPECT_EQ(puz.substr(2, 12), std::string("ACROSS&DOWN\0", 12));
  EXPECT_FALSE(fs::exists(dir_ / kSaveName)) << "the game ran";
}

// The player's grid of a .puz: 169 bytes after the header and the solution.
std::string puz_player_grid(const std::string& puz) {
  return puz.size() < 52 + 2 * 169 ? "<short file>" : puz.substr(52 + 169, 169);
}

TEST_F(HeadlessCli, ExportsTakeTheLettersOfTheProgressFileTheGameWouldContinue) {
  // A game saved by the game itself: S in cell 1, E in cell 2.
  ASSERT_EQ(run({"--keys", "xS{Right}E{Esc}y"}).status, 0);
  const std::string saved = read_file(dir_ / kSaveName);
  ASSERT_EQ(saved.substr(0, 2), "SE");

  ASSERT_EQ(run({"--export-puz", "a.puz", "--export-ipuz", "a.ipuz"}).status, 0);
  EXPECT_EQ(puz_player_grid(read_file(dir_ / "a.puz")).substr(0, 13), "..SE--.----..");
  EXPECT_NE(read_file(dir_ / "a.ipuz").find("\"saved\":[[\"#\",\"#\",\"S\",\"E\",\"\""),
            std::string::npos)
      << read_file(dir_ / "a.ipuz");

  ASSERT_EQ(run({"--export-puz", "b.puz", "--export-ipuz", "b.ipuz", "--blank"}).status, 0);
  EXPECT_EQ(puz_player_grid(read_file(dir_ / "b.puz")).find_first_not_of(".-"), std::string::npos);
  EXPECT_EQ(read_file(dir_ / "b.ipuz").find("\"saved\""), std::string::npos);

  // The same file in another folder, named by --save-dir; a damaged copy reads as the game
  // reads it (lower case as capitals, other bytes as empty cells).
  fs::create_directory(dir_ / "games");
  std::ofstream(dir_ / "games" / kSaveName, std::ios::binary) << "s9A\n3\n";
  ASSERT_EQ(run({"--save-dir", "games", "--export-puz", "c.puz"}).status, 0);
  EXPECT_EQ(puz_player_grid(read_file(dir_ / "c.puz")).substr(0, 13), "..S-A-.----..");
  fs::create_directory(dir_ / "empty");
  ASSERT_EQ(run({"--save-dir", "empty", "--export-puz", "d.puz"}).status, 0);
  EXPECT_EQ(read_file(dir_ / "d.puz"), read_file(dir_ / "b.puz")) << "no progress file, no letters";
  // A folder under the progress file's name is no saved game, as the game takes it.
  fs::create_directories(dir_ / "odd" / kSaveName);
  const Outcome odd = run({"--save-dir", "odd", "--export-puz", "e.puz"});
  ASSERT_EQ(odd.status, 0) << odd.err;
  EXPECT_EQ(read_file(dir_ / "e.puz"), read_file(dir_ / "b.puz"));

  EXPECT_EQ(read_file(dir_ / kSaveName), saved) << "an export changed the progress file";
  EXPECT_FALSE(fs::exists(dir_ / "empty" / kSaveName));
}

TEST_F(HeadlessCli, SaveDirIsWhereTheGameSavesAndContinues) {
  fs::create_directory(dir_ / "games");
  ASSERT_EQ(run({"--save-dir", "games", "--keys", "xQ{Esc}y"}).status, 0);
  EXPECT_FALSE(fs::exists(dir_ / kSaveName));
  ASSERT_TRUE(fs::exists(dir_ / "games" / kSaveName));
  EXPECT_EQ(read_file(dir_ / "games" / kSaveName).substr(0, 1), "Q");
  // The next run offers that game back: "C" continues it, and the letter is on the board.
  const Outcome again = run({"--save-dir=games", "--keys", "xC", "--state", "s.json"});
  ASSERT_EQ(again.status, 0) << again.err;
  const std::string state = read_file(dir_ / "s.json");
  EXPECT_EQ(json_field(state, "game_resumed"), "true") << state;
  EXPECT_EQ(json_field(state, "letters").substr(0, 3), "\"Q.") << state;
}

TEST_F(HeadlessCli, ExportOptionsThatDoNotFitExitTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--save-dir", "no-such-folder", "--export-puz", "a.puz"}, "\"no-such-folder\""},
      {{"--export-pdf", "a.pdf", "--paper", "a5"}, "\"a5\""},
      {{"--export-puz", "a.puz", "--with-progress"}, "go with --export-pdf"},
      {{"--export-puz", "a.puz", "--paper", "letter"}, "go with --export-pdf"},
      {{"--export-pdf", "a.pdf", "--blank"}, "--blank goes with"},
      {{"--export-pdf", "a.pdf", "--with-solution=yes"}, "takes no value"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, 2) << c.arguments[0] << " " << c.arguments.back();
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "a.puz") || fs::exists(dir_ / "a.pdf")) << o.err;
  }
}

TEST_F(HeadlessCli, EveryExportNamesTheFileItCannotWriteAndLeavesTheProgressFile) {
  std::ofstream(dir_ / kSaveName, std::ios::binary) << "SE\r\n2\r\n";
  const std::string saved = read_file(dir_ / kSaveName);
  const auto modified = fs::last_write_time(dir_ / kSaveName);
  for (const char* option : {"--export-puz", "--export-ipuz", "--export-pdf"}) {
    const Outcome o = run({option, "missing/out.file"});
    EXPECT_EQ(o.status, 1) << option;
    EXPECT_NE(o.err.find("\"missing/out.file\""), std::string::npos) << option << ": " << o.err;
    // The progress file itself, by any name, is never an export's target.
    for (const std::string& target : {kSaveName, std::string("./vemla8.sav"),
                                      "../" + dir_.filename().string() + "/vemla8.sav"}) {
      const Outcome over = run({option, target});
      EXPECT_EQ(over.status, 1) << option << " " << target;
      EXPECT_NE(over.err.find("progress file"), std::string::npos) << over.err;
    }
  }
  // Nor where it would be, when there is none yet.
  fs::create_directory(dir_ / "fresh");
  const Outcome fresh = run({"--save-dir", "fresh", "--export-ipuz", "fresh/vemla8.sav"});
  EXPECT_EQ(fresh.status, 1) << fresh.err;
  EXPECT_FALSE(fs::exists(dir_ / "fresh" / kSaveName));
  // One export failing does not stop the others, and the run still says it failed.
  const Outcome some = run({"--export-puz", "missing/a.puz", "--export-ipuz", "ok.ipuz"});
  EXPECT_EQ(some.status, 1);
  EXPECT_TRUE(fs::exists(dir_ / "ok.ipuz"));
  EXPECT_EQ(read_file(dir_ / kSaveName), saved);
  EXPECT_EQ(fs::last_write_time(dir_ / kSaveName), modified);
}

// --- The progress file and the outputs, as a careless user or an attacker leaves them -----------

// The progress file the game writes for a grid with letter in cell 1 and the cursor there.
std::string saved_file(char letter) {
  return std::string(1, letter) + std::string(124, '\xFF') + "\r\n 1 \r\n";
}

// The names in a folder, sorted, out.txt and err.txt left out.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "out.txt" && name != "err.txt") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A game already playing with the folder's progress file (held here, as that game would): the
// second says so in one line and leaves without touching anything.
TEST_F(HeadlessCli, ASecondGameOnTheSameProgressFileLeavesAtOnce) {
  std::ofstream(dir_ / kSaveName, std::ios::binary) << saved_file('O');
  {
    vemla::platform::os::FileLock first_game;
    ASSERT_EQ(first_game.acquire(dir_ / kSaveName), vemla::platform::os::FileLock::State::held);
    const Outcome o = run({"--keys", "xR{Esc}y", "--state", "state.json", "--frames", "film"});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.err,
              "vemla-headless: another game is playing with vemla8.sav in this folder; finish "
              "that one first\n");
    EXPECT_EQ(read_file(dir_ / kSaveName), saved_file('O'));
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{kSaveName});
  }
  {
    // The same through --save-dir, which the line names.
    fs::create_directory(dir_ / "saves");
    vemla::platform::os::FileLock first_game;
    ASSERT_EQ(first_game.acquire(dir_ / "saves" / kSaveName),
              vemla::platform::os::FileLock::State::held);
    const Outcome o = run({"--save-dir", "saves", "--keys", "xA{Esc}y"});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.err,
              "vemla-headless: another game is playing with vemla8.sav in saves; finish that one "
              "first\n");
    EXPECT_TRUE(fs::is_empty(dir_ / "saves"));
    fs::remove(dir_ / "saves");
  }
  // Once that game is over, the next one plays.
  const Outcome o = run({"--keys", "xRN{Esc}y"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(dir_ / kSaveName), saved_file('N'));
}

// The shell prefix that runs the tool as a user other than the files' owner, when the test runs
// as root; a file of mode 0200 cannot be read by either.
std::string as_other_user() {
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

// A progress file that is there and cannot be read is said at the start, never saved over, and
// the game goes beside it; the pictures are those of a game without a file.
TEST_F(HeadlessCli, AProgressFileThatCannotBeReadIsKeptAndTheGameSavedBesideIt) {
  fs::permissions(dir_, fs::perms::all);
  const fs::path fresh = dir_ / "fresh";
  fs::create_directory(fresh);
  fs::permissions(fresh, fs::perms::all);
  std::ofstream(dir_ / kSaveName, std::ios::binary) << saved_file('O');
  fs::permissions(dir_ / kSaveName, fs::perms::owner_write);

  const Outcome o = run({"--keys", "xA{Esc}y", "--frames", "film"}, as_other_user());
  EXPECT_EQ(o.status, 0) << o.err;
  fs::permissions(dir_ / kSaveName, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read_file(dir_ / kSaveName), saved_file('O')) << "the unreadable file changed";
  std::vector<std::string> names = names_in(dir_);
  ASSERT_EQ(names.size(), 4U) << o.err;  // film, fresh, vemla8-YYYYMMDD-HHMMSS.sav, vemla8.sav
  const std::string beside = names[2];
  EXPECT_TRUE(beside.starts_with("vemla8-2") && beside.ends_with(".sav") && beside.size() == 26)
      << beside;
  EXPECT_EQ(read_file(dir_ / beside), saved_file('A'));
  const std::string start_line =
      "vemla-headless: vemla8.sav cannot be read (Permission denied): the game starts without it "
      "and leaves it as it is; a save goes to a new file beside it\n";
  const std::string end_line = "vemla-headless: the game was saved to " + beside +
                               ", beside vemla8.sav, which could not be read (Permission denied)\n";
  EXPECT_EQ(o.err, start_line + end_line);

  // The same keys where there is no file: the same frames, one for one.
  const std::string command = "cd " + shell_quoted(fresh.string()) + " && " + as_other_user() +
                              " " + VEMLA_HEADLESS_PATH + " --keys 'xA{Esc}y' --frames film";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> frames;
  for (const fs::directory_entry& e : fs::directory_iterator(fresh / "film")) {
    frames.push_back(e.path().filename().string());
  }
  std::sort(frames.begin(), frames.end());
  ASSERT_EQ(frames.size(), 5U);
  for (const std::string& frame : frames) {
    EXPECT_EQ(read_file(dir_ / "film" / frame), read_file(fresh / "film" / frame))
        << "frame " << frame << " differs from the game without a file";
  }
}

// A 2 GiB progress file (sparse: one line without an end) starts the game in a few megabytes:
// the restore reads a line's worth of it.
TEST_F(HeadlessCli, AHugeProgressFileStartsTheGameInSmallMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit an address-space limit";
#else
  std::ofstream(dir_ / kSaveName, std::ios::binary) << "HUGE";
  fs::resize_file(dir_ / kSaveName, std::uintmax_t{2} << 30);
  // 32 MiB of address space for the whole process.
  const Outcome o = run({"--keys", "x", "--state", "state.json"}, "ulimit -v 32768;");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string json = read_file(dir_ / "state.json");
  // HUGE: four letters, then NUL bytes, which are empty cells: the question is asked.
  EXPECT_EQ(json_field(json, "waiting_for"), "\"continue_prompt\"") << o.err;
  EXPECT_EQ(json_field(json, "letters"), "\"HUGE" + std::string(121, '.') + "\"");
  EXPECT_EQ(fs::file_size(dir_ / kSaveName), std::uintmax_t{2} << 30);
#endif
}

// A keys file is a plain file or a pipe of at most 16 MiB: anything else is refused at once with
// status 2, never read without end.
TEST_F(HeadlessCli, AKeysFileThatIsNoFileOrTooLargeIsRefused) {
  std::ofstream(dir_ / "big.keys") << "x";
  fs::resize_file(dir_ / "big.keys", (std::uintmax_t{16} << 20) + 1);
  std::ofstream(dir_ / "full.keys") << "x";
  fs::resize_file(dir_ / "full.keys", std::uintmax_t{16} << 20);
  struct Case {
    const char* file;
    std::string prefix;  // a pipe into the tool, for /dev/stdin
    const char* message;
  };
  // Without the memory limit an endless file would eat the machine before the test timed out.
  std::string limit = "ulimit -v 1048576;";
#if defined(__SANITIZE_ADDRESS__)
  limit = "";
#endif
  const Case cases[] = {
      {"/dev/zero", "", "\"/dev/zero\": it is not a file or a pipe"},
      {".", "", "\".\": it is not a file or a pipe"},
      {"big.keys", "", "\"big.keys\" is larger than 16 MiB"},
      {"/dev/stdin", "head -c 16777217 /dev/zero |", "\"/dev/stdin\" is larger than 16 MiB"},
      {"/dev/stdin", "cat /dev/zero |", "\"/dev/stdin\" is larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " --keys-file " + c.file);
    // The limit is the shell's, for all that follows; the bound only a hang reaches.
    const Outcome o = run({"--keys-file", c.file}, limit + " " + c.prefix + " timeout 60");
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("usage: vemla-headless"), std::string::npos) << o.err;
  }
  // A pipe of keys, and a file of exactly 16 MiB (the keys then the NUL bytes it ignores), play.
  const Outcome piped = run({"--keys-file", "/dev/stdin"}, "printf 'xP{Esc}y' |");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(read_file(dir_ / kSaveName), saved_file('P'));
  const Outcome full = run({"--keys-file", "full.keys", "--state", "s.json"});
  EXPECT_EQ(full.status, 0) << full.err;
}

// A save that cannot be made says the real reason, whatever lies under the name.
TEST_F(HeadlessCli, ASaveOverWhatIsNoFileSaysWhatItIs) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const fs::path name = dir_ / kSaveName;
  const Case cases[] = {
      {"a named pipe", [&] { ::mkfifo(name.c_str(), 0666); }, "it is a named pipe, not a file"},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", name); },
       "it is a device, not a file (through the link to /dev/null)"},
      {"a directory", [&] { fs::create_directory(name); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(name);
    c.make();
    const Outcome o = run({"--keys", "xA{Esc}y "});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.err, "vemla-headless: the game was not saved to vemla8.sav: " +
                         std::string(c.reason) + "\n");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{kSaveName});
  }
  // A folder under the name an older save used for its new file is no trouble.
  fs::remove_all(name);
  fs::create_directory(dir_ / "vemla8.sav.tmp");
  const Outcome o = run({"--keys", "xA{Esc}y"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(read_file(name), saved_file('A'));
}

// A progress file linked into another folder (a synced one) is read and saved through the link,
// which stays.
TEST_F(HeadlessCli, ALinkedProgressFileIsReadAndSavedThroughTheLink) {
  const fs::path synced = dir_ / "synced";
  fs::create_directory(synced);
  std::ofstream(synced / kSaveName, std::ios::binary) << saved_file('O');
  fs::create_symlink("synced/vemla8.sav", dir_ / kSaveName);
  const Outcome o = run({"--keys", "xCL{Esc}y", "--state", "state.json"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(json_field(read_file(dir_ / "state.json"), "game_resumed"), "true");
  ASSERT_TRUE(fs::is_symlink(dir_ / kSaveName)) << "the link was replaced";
  EXPECT_EQ(fs::read_symlink(dir_ / kSaveName), "synced/vemla8.sav");
  EXPECT_EQ(read_file(synced / kSaveName), saved_file('L'));
  EXPECT_EQ(names_in(synced), std::vector<std::string>{kSaveName});
}

// Every output says why it could not be written, in the system's words.
TEST_F(HeadlessCli, AnOutputThatCannotBeWrittenGivesTheSystemsReason) {
  fs::create_directory(dir_ / "film");
  fs::create_symlink("/dev/full", dir_ / "film" / "0000.pgm");
  const std::vector<std::vector<std::string>> cases{
      {"--frame", "/dev/full"},
      {"--png", "/dev/full"},
      {"--state", "/dev/full"},
      {"--frames", "film"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::vector<std::string> with_keys = arguments;
    with_keys.insert(with_keys.end(), {"--keys", "x"});
    const Outcome o = run(with_keys);
    EXPECT_EQ(o.status, 1) << arguments[0] << ": " << o.err;
    EXPECT_NE(o.err.find(": No space left on device"), std::string::npos)
        << arguments[0] << ": " << o.err;
  }
}

// --- What the issue of saves no one can turn against the player found -------------------------

std::string saved_game(char letter) { return saved_file(letter); }

// No output of the game's is written over the progress file, by any spelling, link or hard link,
// or where it would be: the run says so and exits 1, and the file stays.
TEST_F(HeadlessCli, NoOutputIsWrittenOverTheProgressFile) {
  std::ofstream(dir_ / kSaveName, std::ios::binary) << saved_game('O');
  fs::create_symlink(kSaveName, dir_ / "link.json");
  fs::create_hard_link(dir_ / kSaveName, dir_ / "hard.png");
  fs::create_directory(dir_ / "film");
  fs::create_symlink("../vemla8.sav", dir_ / "film" / "0000.pgm");
  const std::vector<std::vector<std::string>> cases{
      {"--state", kSaveName},
      {"--state", "./vemla8.sav"},
      {"--frame", "../" + dir_.filename().string() + "/vemla8.sav"},
      {"--state", "link.json"},
      {"--png", "hard.png"},
      {"--frames", "film"},
      {"--icon", "link.json"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0] + " " + arguments[1]);
    std::vector<std::string> with_keys = arguments;
    if (arguments[0] != "--icon") with_keys.insert(with_keys.end(), {"--keys", "x"});
    const Outcome o = run(with_keys);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("it is the progress file"), std::string::npos) << o.err;
    EXPECT_EQ(read_file(dir_ / kSaveName), saved_game('O'));
  }
  // Nor where it would be, when there is none yet, and after the game has saved one there.
  fs::create_directory(dir_ / "fresh");
  for (const std::string keys : {"x", "xA{Esc}y"}) {
    const Outcome o = run({"--save-dir", "fresh", "--keys", keys, "--state", "fresh/vemla8.sav"});
    EXPECT_EQ(o.status, 1) << keys << ": " << o.err;
    EXPECT_NE(o.err.find("it is the progress file"), std::string::npos) << keys << ": " << o.err;
  }
  EXPECT_EQ(read_file(dir_ / "fresh" / kSaveName), saved_game('A'));
  // A pipe is still an output of its own.
  const Outcome piped = run({"--keys", "x", "--state", "/dev/stdout"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find("\"waiting_for\": \"continue_prompt\""), std::string::npos) << piped.out;
}

// The start-up sweep takes only what a killed save of the game's left: none of the player's own
// files beside the progress file, nor any in the folder a linked progress file leads into.
TEST_F(HeadlessCli, TheSweepLeavesThePlayersOwnFiles) {
  const std::string game = saved_game('O');
  fs::create_directory(dir_ / "synced");
  std::ofstream(dir_ / "synced" / kSaveName, std::ios::binary) << game;
  fs::create_directory(dir_ / "game");
  fs::create_symlink("../synced/vemla8.sav", dir_ / "game" / kSaveName);
  const std::vector<fs::path> players = {
      dir_ / "vemla8.sav.backup.tmp",
      dir_ / "vemla8.sav.Copy01.tmp",
      dir_ / "synced" / "vemla8.sav.Ab12Cd.tmp",
      dir_ / "game" / "vemla8.sav.backup.tmp",
  };
  for (const fs::path& p : players) std::ofstream(p, std::ios::binary) << game;
  ASSERT_EQ(std::system(("cd " + shell_quoted(dir_.string()) +
                         " && mktemp --suffix=.tmp vemla8.sav.XXXXXX >mktemp.txt")
                            .c_str()),
            0);
  const fs::path made = dir_ / read_file(dir_ / "mktemp.txt").substr(0, 21);
  ASSERT_TRUE(fs::exists(made)) << made;
  std::ofstream(dir_ / kSaveName, std::ios::binary) << game;
  ASSERT_EQ(run({"--keys", "x"}).status, 0);
  ASSERT_EQ(run({"--save-dir", "game", "--keys", "x"}).status, 0);
  for (const fs::path& p : players) EXPECT_EQ(read_file(p), game) << p;
  EXPECT_TRUE(fs::exists(made)) << made << ", made by mktemp";
}

// Beside a progress file that cannot be read, each game goes under a name of its own: never over
// an earlier spare, however many there are, and never through a link under such a name.
TEST_F(HeadlessCli, ASpareNeverGoesOverAnEarlierOne) {
  if (as_other_user().empty()) GTEST_SKIP() << "needs a file its user cannot read";
  fs::permissions(dir_, fs::perms::all);
  std::ofstream(dir_ / kSaveName, std::ios::binary) << saved_game('O');
  fs::permissions(dir_ / kSaveName, fs::perms::owner_write);
  fs::create_directory(dir_ / "notes");
  std::ofstream(dir_ / "notes" / "notes.txt") << "the player's notes";
  // Every spare name of the next minute taken, up to -120, one of them by a link to the notes.
  const std::time_t start = std::time(nullptr);
  for (std::time_t t = start; t < start + 60; ++t) {
    const std::tm when = *std::localtime(&t);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "vemla8-%Y%m%d-%H%M%S", &when);
    for (int n = 1; n <= 120; ++n) {
      const std::string name = std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".sav";
      if (n == 100) {
        fs::create_symlink("notes/notes.txt", dir_ / name);
      } else {
        std::ofstream(dir_ / name, std::ios::binary) << "earlier " << n;
      }
    }
  }
  const Outcome o = run({"--keys", "xA{Esc}y"}, as_other_user());
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(dir_ / "notes" / "notes.txt"), "the player's notes");
  int games = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with("vemla8-") || fs::is_symlink(e.path())) continue;
    const std::string bytes = read_file(e.path());
    if (bytes == saved_game('A')) {
      ++games;
      EXPECT_TRUE(name.ends_with("-121.sav")) << name;
      EXPECT_NE(o.err.find("saved to " + name), std::string::npos) << o.err;
    } else {
      EXPECT_TRUE(bytes.starts_with("earlier ")) << name << " was written over";
    }
  }
  EXPECT_EQ(games, 1) << o.err;
}

// Two folders whose progress files are hard links of one file are one claim; and a save of a
// file with more names than one keeps them all.
TEST_F(HeadlessCli, HardLinksOfOneProgressFileAreOneGame) {
  fs::create_directory(dir_ / "a");
  fs::create_directory(dir_ / "b");
  std::ofstream(dir_ / "a" / kSaveName, std::ios::binary) << saved_game('O');
  fs::create_hard_link(dir_ / "a" / kSaveName, dir_ / "b" / kSaveName);
  {
    vemla::platform::os::FileLock first_game;
    ASSERT_EQ(first_game.acquire(dir_ / "a" / kSaveName),
              vemla::platform::os::FileLock::State::held);
    const Outcome o = run({"--save-dir", "b", "--keys", "xCB{Esc}y"});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("another game is playing"), std::string::npos) << o.err;
  }
  const Outcome o = run({"--save-dir", "b", "--keys", "xCB{Esc}y"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(dir_ / "a" / kSaveName), saved_game('B'));
  EXPECT_EQ(read_file(dir_ / "b" / kSaveName), saved_game('B'));
  EXPECT_EQ(fs::hard_link_count(dir_ / "a" / kSaveName), 2U);
  EXPECT_EQ(names_in(dir_ / "b"), std::vector<std::string>{kSaveName});
}

// A game that was not saved ends the run with status 1 and the reason, wherever the script
// stopped after the save: at the "Not Saved!" box, or later.
TEST_F(HeadlessCli, AGameNotSavedExitsOneWithTheReason) {
  if (as_other_user().empty()) GTEST_SKIP() << "needs a folder its user cannot write";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(dir_ / "notes");
  for (const std::string keys : {"xS{Esc}y", "xS{Esc}y ", "xS{Esc}y  x"}) {
    SCOPED_TRACE(keys);
    const Outcome o = run({"--keys", keys}, as_other_user());
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("the game was not saved to vemla8.sav: cannot create"), std::string::npos)
        << o.err;
  }
  // The same for a game that goes beside a file that cannot be read.
  std::ofstream(dir_ / kSaveName, std::ios::binary) << saved_game('O');
  fs::permissions(dir_ / kSaveName, fs::perms::owner_write);
  const Outcome o = run({"--keys", "xS{Esc}y"}, as_other_user());
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("the game was not saved to vemla8-"), std::string::npos) << o.err;
}

// Damaged files that the restore must take as no file, or as a file without a cursor cell.
TEST_F(HeadlessCli, ALinkIntoAFilesFolderIsNoSavedGameAndACutCursorLineIsCellOne) {
  std::ofstream(dir_ / "notes.txt") << "the player's notes";
  fs::create_symlink("notes.txt/vemla8.sav", dir_ / kSaveName);
  const Outcome none = run({"--keys", "x", "--state", "s.json"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.err, "")
      << "a link into a plain file's \"folder\" is no file, not an unreadable one";
  EXPECT_EQ(json_field(read_file(dir_ / "s.json"), "waiting_for"), "\"play\"");
  fs::remove(dir_ / kSaveName);
  // The 512 bytes a read takes end inside the cursor cell 104: its "10" is no number.
  for (const std::string& line_end : {std::string("\r\n"), std::string("\n")}) {
    SCOPED_TRACE(line_end == "\n" ? "bare LF" : "CR LF");
    const std::string first = "A" + std::string(124, '\xFF') + line_end;
    const std::size_t blanks = 510 - (line_end == "\n" ? first.size() : 0);
    std::ofstream(dir_ / kSaveName, std::ios::binary)
        << first << std::string(blanks, ' ') << "104 \r\n";
    const Outcome o = run({"--keys", "xC", "--state", "s.json"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(json_field(read_file(dir_ / "s.json"), "current_cell"), "1");
  }
}

}  // namespace
