/*
 * Tests ShownText's three text helpers. Cut shortens a text to maxChars code units plus an
 * ellipsis, without splitting a surrogate pair. ForTitle bounds a title's length, replaces line
 * breaks and turns a NUL into U+2400. ForAssistiveTechnology replaces each NUL with U+2400 and
 * keeps the text's length.
 */
#include "TestSupport.h"

#include "framework/ShownText.h"

class ShownTextTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
    QTest::newRow("long") << QStringLiteral("abcd") << 3 << QStringLiteral("abc\u2026");
    // With maxChars 3, the cut would end after "a", "b" and the pair's high half, so it stops at 2
    // code units before the ellipsis. With 4 the whole pair fits.
    QTest::newRow("a pair is not split") << QStringLiteral("ab\U0001F600cd") << 3 << QStringLiteral("ab\u2026");
    QTest::newRow("a pair that fits") << QStringLiteral("ab\U0001F600cd") << 4
                                      << QStringLiteral("ab\U0001F600\u2026");
  }
  void cut() {
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    QFETCH(QString, expected);
    QCOMPARE(ShownText::Cut(text, maxChars), expected);
  }

  // A title over 16 MB once encoded ends the X11 connection; one with line breaks shows boxes.
  void titlesAreBoundedAndOnOneLine() {
    // 17,000,000 copies of U+00E9 take two UTF-8 bytes each, 34 MB in all, well over the 16 MB
    // bound. The result is kTitleLength plus one code unit.
    const QString huge(17'000'000, QChar(0xE9));
    QCOMPARE(ShownText::ForTitle(huge).size(), ShownText::kTitleLength + 1);
    // Each break character becomes one space, so "\r\n" gives two: "a\r\nb\nc" becomes "a  b c".
    QCOMPARE(ShownText::ForTitle(QStringLiteral("a\r\nb\nc")), QStringLiteral("a  b c"));
    QCOMPARE(ShownText::ForTitle(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QStringLiteral("a\u2400b"));
  }

  void assistiveTechnologyGetsNoNul_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringLiteral("plain") << QStringLiteral("plain");
    QTest::newRow("inside") << QStringLiteral("nul[") + QChar(0) + QStringLiteral("]after")
                            << QStringLiteral("nul[\u2400]after");
    QTest::newRow("only") << QString(2, QChar(0)) << QStringLiteral("\u2400\u2400");
  }
  // The bus ends a text at its first NUL, so a reader would hear "nul[" of "nul[␀]after".
  void assistiveTechnologyGetsNoNul() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString shown = ShownText::ForAssistiveTechnology(text);
    QCOMPARE(shown, expected);
    // Replacing one code unit with one keeps the text's size, so every offset into it still points
    // at the same character.
    QCOMPARE(shown.size(), text.size());
  }
};

VETRANO_TEST_MAIN(ShownTextTest)
#include "tst_showntext.moc"
