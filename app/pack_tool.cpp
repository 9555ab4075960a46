// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// flitcatch-pack: the browser build's data packs, made on the build host
// from the desktop program's own data blocks (platform/data_pack.h).
//
//   flitcatch-pack --menu-reads
//       runs the game headless up to its first menu frame and prints every
//       block it read by then
//   flitcatch-pack --check-menu-list LIST
//       the same run; fails, naming them, when it read a block LIST lacks
//   flitcatch-pack --out DIR --menu-list LIST [--tunes DIR]
//       writes DIR/menu.pack (the index, the blocks LIST names and the
//       fonts), DIR/rest.pack (every other English block, the tunes of
//       --tunes as "tunes\NAME.ogg"), DIR/lang-<code>.pack for each
//       translated language (its blocks, lang\<code>\...), and
//       DIR/font-files.txt, the font files packed
//
// The fonts are the files fontconfig picks for the game's requests here,
// as the desktop program would, with a table of which request opens which
// (platform/font_files.h), so that the page draws text with the same files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/launch_options.h"
#include "app/shell.h"
#include "core/decode_ahead.h"
#include "core/ranked_mutex.h"
#include "core/window_messages.h"
#include "gfx/font_store.h"
#include "platform/data_pack.h"
#include "platform/font_files.h"
#include "res/data_blocks.h"
#include "res/language.h"

namespace fc {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// ---- what the start-up reads ----

RankedMutex g_readsMutex(LockRank::PackReads, "start-up reads");
std::set<std::string> g_reads;
bool g_recording = true;

// What the decode-ahead workers read for the level after the menu is not
// waited for by the menu: it may come with rest.pack.
void NoteRead(const std::string& name, bool found) {
  if (!found || OnDecodeAheadWorker()) return;
  std::lock_guard<RankedMutex> lock(g_readsMutex);
  if (g_recording) g_reads.insert(Upper(name));
}

// The blocks found up to the first menu frame, on SDL's dummy drivers.
bool MenuReads(std::set<std::string>& reads) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetDataBlockObserver(&NoteRead);
  SetFirstFrameHandler([] {
    {
      std::lock_guard<RankedMutex> lock(g_readsMutex);
      g_recording = false;
    }
    PostWindowMessage(WindowMessage::Destroy);
  });
  const int status = RunApplication(LaunchOptions{});
  SetDataBlockObserver(nullptr);
  std::lock_guard<RankedMutex> lock(g_readsMutex);
  if (g_recording) {
    std::fprintf(stderr, "flitcatch-pack: the game ended (status %d) before its first menu frame\n", status);
    return false;
  }
  reads = g_reads;
  return true;
}

// ---- the menu's list ----

// One resource name a line; blank lines and lines from '#' on are skipped.
bool ReadList(const std::string& path, std::set<std::string>& names) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "flitcatch-pack: %s cannot be read\n", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) names.insert(Upper(line));
  }
  return true;
}

int CheckMenuList(const std::string& listPath) {
  std::set<std::string> list, reads;
  if (!ReadList(listPath, list) || !MenuReads(reads)) return 1;
  int missing = 0;
  for (const std::string& name : reads) {
    if (list.count(name)) continue;
    std::printf("the menu reads %s, which %s does not list\n", name.c_str(), listPath.c_str());
    ++missing;
  }
  if (missing) return 1;
  std::printf("the menu reads %zu blocks, all in %s\n", reads.size(), listPath.c_str());
  return 0;
}

// ---- the packs ----

bool ReadFile(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out.flush());
}

// Every font request of the game: the definitions of the font store, the
// system face and the window's own text.
std::vector<FontFaceRequest> FontRequests() {
  std::vector<FontFaceRequest> requests;
  for (const FontDefinition* d = FontDefinitions(); d->name[0] != 0; ++d) requests.push_back(FontRequestFor(*d));
  requests.push_back(SystemFaceRequest());
  requests.push_back(WindowTextFaceRequest(24));
  return requests;
}

// The fonts and their table as menu blocks; the source files in `files`.
bool AddFonts(std::vector<PackInput>& blocks, std::vector<std::string>& files) {
  std::map<std::string, std::string> blockOfFile;
  std::string table;
  for (const FontFaceRequest& request : FontRequests()) {
    FaceFile file;
    std::string error;
    if (!FindFaceFile(request, file, &error)) {
      std::fprintf(stderr, "flitcatch-pack: no font for \"%s\": %s\n", request.family.c_str(), error.c_str());
      return false;
    }
    auto [at, added] = blockOfFile.emplace(file.path, "");
    if (added) {
      at->second = Upper(std::string(kFontBlockFolder) + std::filesystem::path(file.path).filename().string());
      PackInput font{at->second, "", kMenuPackName};
      if (!ReadFile(file.path, font.bytes)) {
        std::fprintf(stderr, "flitcatch-pack: %s cannot be read\n", file.path.c_str());
        return false;
      }
      blocks.push_back(std::move(font));
      files.push_back(file.path);
    }
    table += FaceTableLine(request, at->second, file) + "\n";
  }
  blocks.push_back(PackInput{Upper(kFaceTableBlock), table, kMenuPackName});
  return true;
}

// The translated languages, whose blocks go in packs of their own.
std::vector<std::string> TranslatedLanguages() {
  std::vector<std::string> codes = GameLanguages();
  codes.erase(codes.begin());  // English, the source, has no folder of its own
  return codes;
}

int WriteAllPacks(const std::string& outDir, const std::string& listPath, const std::string& tunesDir) {
  std::set<std::string> listed;
  if (!ReadList(listPath, listed)) return 1;
  const std::vector<std::string> menu(listed.begin(), listed.end());
  const std::vector<std::string> languages = TranslatedLanguages();
  std::vector<PackInput> blocks;
  for (size_t i = 0; i < DataBlockCount(); ++i) {
    const std::string name = DataBlockName(i);
    DataBlockView view;
    PackInput block{name, "", PackFileOfBlock(name, menu, languages)};
    if (FindDataBlock(name, view)) block.bytes.assign(reinterpret_cast<const char*>(view.data), view.size);
    blocks.push_back(std::move(block));
  }
  if (!tunesDir.empty()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(tunesDir, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".ogg") continue;
      const std::string name = Upper("tunes\\" + entry.path().filename().string());
      PackInput tune{name, "", PackFileOfBlock(name, menu, languages)};
      if (!ReadFile(entry.path(), tune.bytes)) {
        std::fprintf(stderr, "flitcatch-pack: %s cannot be read\n", entry.path().c_str());
        return 1;
      }
      blocks.push_back(std::move(tune));
    }
    if (ec) {
      std::fprintf(stderr, "flitcatch-pack: %s: %s\n", tunesDir.c_str(), ec.message().c_str());
      return 1;
    }
  }
  std::vector<std::string> fontFiles;
  if (!AddFonts(blocks, fontFiles)) return 1;
  std::set<std::string> packed;
  for (const PackInput& b : blocks) packed.insert(Upper(b.name));
  for (const std::string& name : menu)
    if (!packed.count(name)) std::fprintf(stderr, "flitcatch-pack: %s is listed for the menu but is no block\n", name.c_str());

  std::vector<WrittenPack> files;
  std::string why;
  if (!WritePacks(std::move(blocks), files, why)) {
    std::fprintf(stderr, "flitcatch-pack: %s\n", why.c_str());
    return 1;
  }
  std::string fontList;
  for (const std::string& f : fontFiles) fontList += f + "\n";
  const std::filesystem::path dir(outDir);
  std::filesystem::create_directories(dir);
  for (const WrittenPack& f : files) {
    if (!WriteFile(dir / f.name, f.bytes)) {
      std::fprintf(stderr, "flitcatch-pack: cannot write %s into %s\n", f.name.c_str(), outDir.c_str());
      return 1;
    }
    std::printf("%s %zu bytes\n", f.name.c_str(), f.bytes.size());
  }
  if (!WriteFile(dir / "font-files.txt", fontList)) {
    std::fprintf(stderr, "flitcatch-pack: cannot write into %s\n", outDir.c_str());
    return 1;
  }
  return 0;
}

int Usage() {
  std::fputs("usage: flitcatch-pack --menu-reads\n"
             "       flitcatch-pack --check-menu-list LIST\n"
             "       flitcatch-pack --out DIR --menu-list LIST [--tunes DIR]\n",
             stderr);
  return 2;
}

}  // namespace
}  // namespace fc

int main(int argc, char** argv) {
  using namespace fc;
  std::map<std::string, std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--menu-reads") args[a] = "";
    else if ((a == "--check-menu-list" || a == "--out" || a == "--menu-list" || a == "--tunes") && i + 1 < argc)
      args[a] = argv[++i];
    else return Usage();
  }
  if (args.count("--menu-reads")) {
    std::set<std::string> reads;
    if (!MenuReads(reads)) return 1;
    for (const std::string& name : reads) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (args.count("--check-menu-list")) return CheckMenuList(args["--check-menu-list"]);
  if (args.count("--out") && args.count("--menu-list"))
    return WriteAllPacks(args["--out"], args["--menu-list"], args.count("--tunes") ? args["--tunes"] : "");
  return Usage();
}
