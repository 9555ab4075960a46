// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font_files.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <vector>

namespace fc {

// Finds the file for a family. The substituted pattern lists the requested
// family followed by the faces fontconfig holds equivalent to it (bound
// strongly: the metric look-alikes) and then generic fallbacks (bound
// weakly). Only a face from the first group counts as the family.
bool FindFaceFile(const FontFaceRequest& request, FaceFile& out, std::string* error) {
  if (!FcInit()) {
    if (error) *error = "fontconfig cannot start";
    return false;
  }
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.weight));
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  std::vector<std::string> equivalents;
  for (int i = 0;; ++i) {
    FcValue value;
    FcValueBinding binding;
    if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch) break;
    if (value.type == FcTypeString && binding == FcValueBindingStrong)
      equivalents.emplace_back(reinterpret_cast<const char*>(value.u.s));
  }

  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) {
    if (error) *error = "no font at all for \"" + request.family + "\"";
    return false;
  }

  bool found = request.allowFallback;
  FcChar8* text = nullptr;
  for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &text) == FcResultMatch; ++i) {
    for (const std::string& name : equivalents)
      if (strcasecmp(name.c_str(), reinterpret_cast<const char*>(text)) == 0) found = true;
  }
  if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch)
    out.family = reinterpret_cast<const char*>(text);
  if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch)
    out.path = reinterpret_cast<const char*>(text);
  FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  out.bold = weight >= FC_WEIGHT_DEMIBOLD;
  FcPatternDestroy(match);

  if (!found) {
    if (error) *error = "no face of the family \"" + request.family + "\" (nearest: " + out.family + ")";
    return false;
  }
  if (out.path.empty()) {
    if (error) *error = "fontconfig gave no file for \"" + request.family + "\"";
    return false;
  }
  return true;
}

}  // namespace fc
