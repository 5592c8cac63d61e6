#include "platform/core/cp1252.h"

#include <gtest/gtest.h>

#include "platform/qt/qt_text.h"

namespace kd {
namespace {

TEST(Cp1252, MapsTheNamedBytes) {
  struct Row {
    unsigned char byte;
    char32_t codePoint;
  };
  const Row rows[] = {
      {0x80, 0x20AC}, {0x9F, 0x0178}, {0xE4, 0x00E4}, {0x41, 0x0041}, {0x00, 0x0000}, {0x81, 0x0081}, {0x8D, 0x008D},
      {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, {0x96, 0x2013}, {0xA0, 0x00A0}, {0xFF, 0x00FF},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(cp1252::toUnicode(row.byte), row.codePoint) << int(row.byte);
    EXPECT_EQ(cp1252::fromUnicode(row.codePoint), int(row.byte)) << int(row.byte);
  }
}

TEST(Cp1252, EveryByteRoundTripsThroughUtf8AndQString) {
  std::string allBytes;
  for (int byte = 0; byte < 256; ++byte) allBytes.push_back(static_cast<char>(byte));
  EXPECT_EQ(cp1252::fromUtf8(cp1252::toUtf8(allBytes)), allBytes);
  const QString text = fromCp1252(allBytes);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(text.at(0x80), QChar(0x20AC));
  EXPECT_EQ(toCp1252(text), allBytes);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeTheReplacement) {
  EXPECT_EQ(cp1252::fromUtf8("a\xE2\x88\x9E"
                             "b"),
            "a?b");                                   // U+221E infinity
  EXPECT_EQ(cp1252::fromUtf8("x\xFFy", '#'), "x#y");  // malformed UTF-8
  EXPECT_EQ(toCp1252(QString::fromUtf8("\xE2\x88\x9E")), "?");
  EXPECT_EQ(cp1252::fromUnicode(0x221E), -1);
  // Exactly, or not at all: a literal '?' stays, a replaced character refuses the whole text.
  EXPECT_EQ(cp1252::fromUtf8Exactly("/a/R\xC3\xA4hmen \xE2\x82\xAC?.kff"), "/a/R\xE4hmen \x80?.kff");
  EXPECT_EQ(cp1252::fromUtf8Exactly("/a/Ordner_\xCE\xA9/x.kff"), std::nullopt);
  EXPECT_EQ(cp1252::fromUtf8Exactly("x\xFFy"), std::nullopt);
}

TEST(Cp1252, CompileTimeLiteralsEncodeEveryCharacterOfTheCodePage) {
  // Every character of 0x80..0xFF that 1252 defines, written readable (0xA0 is
  // a no-break space); the literal must give exactly those bytes, in order.
  constexpr std::string_view encoded =
      "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡¢£¤¥¦§¨©ª«¬­®¯°±²³´µ¶·¸¹º»¼½¾¿"
      "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ"_w1252;
  std::string expected;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) continue;
    expected.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(encoded, expected);
  static_assert("Blätter"_w1252 == std::string_view("Bl\xE4tter"));
  static_assert("Schließer"_w1252.size() == 9);
  static_assert(""_w1252.empty());
}

// A family that two foundries provide came once per foundry, with the
// foundry's tag in its name ("C059 [UKWN]", "C059 [urw]"), and that label
// was stored in projects as the face name.
TEST(FontFaceNames, EachFaceOnceSortedWithoutFoundryOrVerticalFaces) {
  const QStringList families{QStringLiteral("Nimbus Sans [urw]"),
                             QStringLiteral("C059 [UKWN]"),
                             QStringLiteral("C059 [urw]"),
                             QStringLiteral("@Mincho"),
                             QStringLiteral("DejaVu Sans"),
                             QStringLiteral("Nimbus Sans [UKWN]"),
                             QString::fromUtf8("Schrift \xE2\x82\xAC"),
                             QString::fromUtf8("\xE6\x98\x8E\xE6\x9C\x9D")};
  EXPECT_EQ(fontFaceNames(families), (std::vector<std::string>{"C059", "DejaVu Sans", "Nimbus Sans", "Schrift \x80"}));
}

}  // namespace
}  // namespace kd
