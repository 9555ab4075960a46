// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <strings.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/font_files.h"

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

std::string FaceTableLine(const FontFaceRequest& request, const std::string& fileBlock, const FaceFile& file) {
  return request.family + "|" + std::to_string(request.weight) + "|" + (request.allowFallback ? "1" : "0") + "|" +
         fileBlock + "|" + std::to_string(file.index) + "|" + (file.bold ? "1" : "0") + "|" + file.family;
}

bool FindInFaceTable(const std::string& table, const FontFaceRequest& request, FaceFile& out) {
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 7 || strcasecmp(f[0].c_str(), request.family.c_str()) != 0 ||
        f[1] != std::to_string(request.weight) || f[2] != (request.allowFallback ? "1" : "0"))
      continue;
    out.path = f[3];
    out.index = std::atoi(f[4].c_str());
    out.bold = f[5] == "1";
    out.family = f[6];
    return true;
  }
  return false;
}

}  // namespace fc
