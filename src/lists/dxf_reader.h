// The reader of ASCII DXF drawings (`TImport`): it reads a file group by
// group, understands the sections and entities a circuit drawing needs
// (LINE, LWPOLYLINE, CIRCLE, ARC, SPLINE, TEXT, block definitions and
// INSERT), collects named blocks, expands insertions and hands back one list
// of entities in drawing units with the drawing's extents. Everything else
// in a file is skipped. Texts are handed back in Windows-1252, as the model
// keeps them, whatever encoding the file's version uses.
//
// The file is outside data: no count, length or value in it is trusted.
// Lines are cut at 100 characters, point lists grow only with the points
// actually read, and the number of entities one reader produces is capped,
// so that nested block insertions cannot grow without bound; a damaged file
// sets the error byte and ends the reading, keeping what was read.
//
// Owned by the import command for one import; owns its blocks and entities.
// Plain C++ over the platform's file handle: no Qt, no project model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/file_io.h"

namespace kd {

// One element to create, in drawing units.
struct DxfEntity {
  std::uint8_t kind = 0;  // ElementKind 1 to 6
  std::int32_t pen = 0;   // always 0
  // Points 1 to 4 as x, y. A text has its insertion point in point 1, the
  // point raised by 1.3 times its height in point 2, and its number of
  // characters in the x of point 3.
  double points[4][2]{};
  std::unique_ptr<char[]> text;  // texts only
  std::unique_ptr<DxfEntity> next;
};

// The extents a block reports on an axis no point has reached yet. The
// first point of an axis sets both its minimum and its maximum, so a drawing
// far from the origin fills the target box.
inline constexpr double kDxfExtentMinStart = 99999.0;
inline constexpr double kDxfExtentMaxStart = 0.0;

struct DxfBlock {
  std::string name;  // the first block has none
  double baseX = 0.0;
  double baseY = 0.0;
  double minX = kDxfExtentMinStart;
  double maxX = kDxfExtentMaxStart;
  double minY = kDxfExtentMinStart;
  double maxY = kDxfExtentMaxStart;
  bool extentSet[2] = {false, false};  // x, y: a point has set the extents
  std::unique_ptr<DxfEntity> entities;
  std::int32_t entityCount = 0;
  std::uint8_t error = 0;  // used in the first block only
  DxfEntity* lastEntity = nullptr;
  std::unique_ptr<DxfBlock> next;
};

// What the import reads: a view of the first block, valid while the reader lives.
struct DxfResult {
  double minX = 0.0;
  double maxX = 0.0;
  double minY = 0.0;
  double maxY = 0.0;
  const DxfEntity* entities = nullptr;
  std::int32_t entityCount = 0;
  std::uint8_t error = 0;
};

// Numbers of `TImport::Keyword`.
struct DxfKeyword {
  enum : int {
    None = 0,
    Section = 1,
    Blocks = 2,
    Block = 3,
    Entities = 4,
    Line = 5,
    LwPolyline = 6,
    Circle = 7,
    Arc = 8,
    Spline = 9,
    Text = 10,
    Insert = 11,
  };
};

class TImport {
 public:
  // The most bytes of a line that are kept; the rest of a longer line is dropped.
  static constexpr std::size_t kMaxLineLength = 100;
  static constexpr std::size_t kBufferSize = 100;
  // The most entities one reader produces over all blocks. A file that asks
  // for more (mostly through nested insertions, which multiply) sets the
  // error byte and ends the reading.
  static constexpr std::int32_t kMaxEntities = 250000;

  TImport();
  ~TImport();
  TImport(const TImport&) = delete;
  TImport& operator=(const TImport&) = delete;

  // Reads the whole file; an empty name reads nothing. Errors end up in the
  // result's error byte.
  void Load(const std::string& fileName);
  DxfResult GetResult() const;
  // The system's reason when the last Load could not open or read its file;
  // empty when the file was read to its end (its content may still be bad).
  const std::string& fileError() const { return m_fileError; }

  // 1 to 11 when the value is one of the keywords exactly, else 0.
  static int Keyword(std::string_view value);
  // Optional blanks, an optional sign, digits with an optional "." or ","
  // fraction and an optional exponent (e or E, optional sign, digits); the
  // rest is ignored. No digits: 0; a value beyond the double range: 0.
  static double ParseNumber(std::string_view text);
  // Reads up to the first blank, ";" or the end: its digits, a "-" anywhere
  // negates, every other character is skipped; saturates at the int32 range.
  static std::int32_t ParseInt(std::string_view text);

  // The next group (code and value lines, each ended by a line feed, a
  // carriage return or both); false, with the error byte set,
  // when the file ends first. Load drives it; the current group stays readable.
  bool ReadGroup();
  std::int32_t code() const { return m_code; }
  const std::string& value() const { return m_value; }

 private:
  void reset();
  void skipByteOrderMark();
  bool takePosition(double& x, double& y, int& present) const;
  void noteHeaderGroup();
  int nextByte();  // -1 at the end of the file or on a read error
  bool readLine(std::string& line);
  void UpdateExtent(double value, int axis);
  void AddEntity(std::uint8_t kind, std::int32_t pen, const double points[4][2], const char* text);
  bool canAdd();
  // Each reads the groups that follow its keyword up to and including the
  // next group with code 0, or until the file fails.
  void ReadSection();
  void ReadBlock();
  void ReadLine();
  void ReadPolyline();
  void ReadCircle();
  void ReadArc();
  void ReadSpline();
  void ReadText();
  void ReadInsert();
  void addArcPieces(double centreX, double centreY, double radius, double startAngle, double endAngle);
  void setError() { m_first.error = 1; }

  FileHandle m_file;
  std::string m_fileError;
  std::uint8_t m_buffer[kBufferSize]{};
  std::size_t m_bufferCount = 0;
  std::size_t m_bufferPosition = 0;
  bool m_fileEnded = false;
  bool m_afterCarriageReturn = false;  // a line feed right after it ends no further line
  std::int32_t m_code = -1;
  std::string m_value;
  std::int32_t m_totalEntities = 0;
  bool m_inHeader = false;        // the current section is HEADER
  bool m_versionFollows = false;  // the header's last variable was $ACADVER
  bool m_utf8Texts = false;       // the file's version stores texts as UTF-8
  DxfBlock m_first;
  DxfBlock* m_current = nullptr;  // where entities go; m_first or a named block
  DxfBlock* m_last = nullptr;     // the end of the block list
};

}  // namespace kd
