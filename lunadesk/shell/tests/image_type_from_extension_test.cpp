#include "lunadesk/shell/image_type_from_extension.h"

#include <gtest/gtest.h>

#include "lunadesk/cximage/cximage.h"

namespace {

TEST(ImageTypeFromExtensionTest, Table) {
  struct Case {
    const char* pszPath;
    DWORD nType;
  };
  const Case aCases[] = {
      {"a.bmp", CXIMAGE_FORMAT_BMP},   {"a.jpg", CXIMAGE_FORMAT_JPG},    {"a.jpeg", CXIMAGE_FORMAT_JPG},
      {"a.gif", CXIMAGE_FORMAT_GIF},   {"a.png", CXIMAGE_FORMAT_PNG},    {"a.ico", CXIMAGE_FORMAT_ICO},
      {"a.tif", CXIMAGE_FORMAT_TIF},   {"a.tiff", CXIMAGE_FORMAT_TIF},   {"a.tga", CXIMAGE_FORMAT_TGA},
      {"a.pcx", CXIMAGE_FORMAT_PCX},   {"a.wbmp", CXIMAGE_FORMAT_WBMP},  {"a.wmf", CXIMAGE_FORMAT_WMF},
      {"a.emf", CXIMAGE_FORMAT_WMF},   {"a.jp2", CXIMAGE_FORMAT_JP2},    {"a.j2k", CXIMAGE_FORMAT_JP2},
      {"a.jpc", CXIMAGE_FORMAT_JPC},   {"a.j2c", CXIMAGE_FORMAT_JPC},    {"a.pgx", CXIMAGE_FORMAT_PGX},
      {"a.ras", CXIMAGE_FORMAT_RAS},   {"a.pnm", CXIMAGE_FORMAT_PNM},    {"a.pgm", CXIMAGE_FORMAT_PNM},
      {"a.ppm", CXIMAGE_FORMAT_PNM},   {"a.xyz", 0},                     {"a.", 0},
      {"a.pn", 0},                     {"a.pngx", 0},                    {"", 0},
      // Capitals, only ASCII letters change case.
      {"X.PNG", CXIMAGE_FORMAT_PNG},   {"Z:\\F\\B.JpEg", CXIMAGE_FORMAT_JPG}, {"a.\xC5\xD0", 0},
      // Only the text after the last dot counts.
      {"a.png.bmp", CXIMAGE_FORMAT_BMP}, {"a.bmp.", 0},
      // No dot: the whole path is the word.
      {"png", CXIMAGE_FORMAT_PNG},     {"PNG", CXIMAGE_FORMAT_PNG},      {"picture", 0},
      // A dot in a folder counts when the file name has none.
      {"Z:\\dir.gif\\file", 0},        {"dir.ico\\..\\x", 0},            {"c:\\a.b\\png", 0},
      {"folder.png", CXIMAGE_FORMAT_PNG}, {"Z:\\x.tga/", 0},             {"Z:\\x/y.tga", CXIMAGE_FORMAT_TGA},
  };
  for (const Case& c : aCases) EXPECT_EQ(ImageTypeFromExtension(c.pszPath), c.nType) << c.pszPath;
  EXPECT_EQ(ImageTypeFromExtension(nullptr), 0u);
}

}  // namespace
