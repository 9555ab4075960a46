// The browser's FindFaceFile: the request is looked up in the face table
// the pack tool wrote (platform/font_files.h), and the file is the block it
// names, read in place from the packs.
#include <strings.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/font_files.h"
#include "platform/web_packs.h"

namespace fc {

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '|')) fields.push_back(field);
  return fields;
}

}  // namespace

bool FindFaceFile(const FontFaceRequest& request, FaceFile& out, std::string* error) {
  const uint8_t* table = nullptr;
  size_t tableSize = 0;
  if (!FindPackedBlock(kFaceTableBlock, table, tableSize)) {
    if (error) *error = "the page's packs hold no face table";
    return false;
  }
  std::istringstream lines(std::string(reinterpret_cast<const char*>(table), tableSize));
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 7 || strcasecmp(f[0].c_str(), request.family.c_str()) != 0 ||
        f[1] != std::to_string(request.weight) || f[2] != (request.allowFallback ? "1" : "0"))
      continue;
    if (!FindPackedBlock(f[3], out.data, out.size)) {
      if (error) *error = "the font file " + f[3] + " is not in the packs";
      return false;
    }
    out.path = f[3];
    out.index = std::atoi(f[4].c_str());
    out.bold = f[5] == "1";
    out.family = f[6];
    return true;
  }
  if (error) *error = "no face of the family \"" + request.family + "\" in the page's face table";
  return false;
}

}  // namespace fc
