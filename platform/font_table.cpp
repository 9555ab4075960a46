#include "platform/font_files.h"

namespace fc {

std::string FaceTableLine(const FontFaceRequest& request, const std::string& fileBlock, const FaceFile& file) {
  return request.family + "|" + std::to_string(request.weight) + "|" + (request.allowFallback ? "1" : "0") + "|" +
         fileBlock + "|" + std::to_string(file.index) + "|" + (file.bold ? "1" : "0") + "|" + file.family;
}

}  // namespace fc
