// The seven pictures: found by resource id, loaded once and shared, asked for again while
// missing. The cache lives for the whole process, so the cases run from "nothing loaded yet".
#include "TestSupport.h"

#include "framework/RuntimeException.h"
#include "shell/Pictures.h"

#include <QHash>

using Accessor = PicturePtr (*)();
Q_DECLARE_METATYPE(Accessor)

namespace {

// The application's resource data, with a count of the pictures asked for.
struct CountingResources {
  Pictures::ResourceData real = Pictures::Resources();
  QHash<int, int> asked;
  QList<int> missing;

  CountingResources() {
    Pictures::Resources() = [this](int id) {
      ++asked[id];
      return missing.contains(id) ? QImage() : real(id);
    };
  }
  ~CountingResources() { Pictures::Resources() = real; }
};

const struct {
  const char* name;
  Accessor accessor;
  int id;
  int size;
} kPictures[] = {
    {"exp_16", exp_16, 168, 16},        {"help_16", help_16, 169, 16},     {"about_16", about_16, 172, 16},
    {"picts_16", picts_16, 173, 16},    {"offButton", offButton, 176, 96}, {"onButton", onButton, 177, 96},
    {"maskButton", maskButton, 178, 96},
};

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Without any resource data every accessor fails.
  void noResourceData() {
    const Pictures::ResourceData real = Pictures::Resources();
    Pictures::Resources() = [](int) -> QImage { throw NilObjectException(QStringLiteral("no resource data")); };
    for (const auto& picture : kPictures)
      QVERIFY_THROWS_EXCEPTION(NilObjectException, picture.accessor());
    Pictures::Resources() = real;
  }

  // A missing picture is not cached: every call asks the resource data again. help_16, which
  // sets the transparency of what it got, fails instead.
  void missingPictureIsAskedForAgain() {
    CountingResources resources;
    resources.missing = {168, 169};
    QVERIFY(!exp_16());
    QVERIFY(!exp_16());
    QCOMPARE(resources.asked.value(168), 2);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, help_16());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, help_16());
    QCOMPARE(resources.asked.value(169), 2);

    resources.missing.clear();
    const PicturePtr found = exp_16();
    QVERIFY(found);
    QCOMPARE(exp_16(), found);
    QCOMPARE(resources.asked.value(168), 3);
  }

  void loadedOnceAndShared_data() {
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("size");
    for (const auto& picture : kPictures)
      QTest::newRow(picture.name) << picture.accessor << picture.id << picture.size;
  }

  void loadedOnceAndShared() {
    QFETCH(Accessor, accessor);
    QFETCH(int, id);
    QFETCH(int, size);
    CountingResources resources;
    const PicturePtr first = accessor();
    QVERIFY(first);
    QCOMPARE(first->Image().size(), QSize(size, size));
    for (int i = 0; i < 3; ++i)
      QCOMPARE(accessor(), first);
    QVERIFY(resources.asked.value(id) <= 1);
    QCOMPARE(resources.asked.size(), resources.asked.value(id) ? 1 : 0);
  }

  // help_16 is made transparent when it is loaded, once: a later change stays.
  void help16TransparentOnce() {
    const PicturePtr picture = help_16();
    QCOMPARE(picture->Transparent, 1);
    picture->Transparent = 0;
    QCOMPARE(help_16(), picture);
    QCOMPARE(help_16()->Transparent, 0);
    picture->Transparent = 1;
    for (const auto& other : kPictures)
      if (other.accessor != help_16)
        QCOMPARE(other.accessor()->Transparent, 0);
  }
};

VETRANO_TEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
