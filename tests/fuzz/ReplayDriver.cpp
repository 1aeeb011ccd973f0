// Without libFuzzer, a fuzz target runs as a regression test: every file of its seed corpus,
// then a fixed batch of mutations of those seeds (deterministic, so failures reproduce).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Declared weak, so the address is null when a target does not define it; main checks it before
// calling.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize)
    LLVMFuzzerInitialize(&argc, &argv);
  std::vector<QByteArray> seeds;
  // Each argument names a corpus folder. Files are read in name order, so the seed list, and with
  // it every mutation, is the same on every run; files that cannot be opened are skipped.
  for (int i = 1; i < argc; ++i) {
    QDir dir(QString::fromLocal8Bit(argv[i]));
    const auto entries = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
      QFile file(entry.filePath());
      if (file.open(QIODevice::ReadOnly))
        seeds.push_back(file.readAll());
    }
  }
  // With no seeds the base is one empty input, which only the insert edits can grow.
  if (seeds.empty())
    seeds.push_back(QByteArray());

  auto feed = [](const QByteArray& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  };
  for (const QByteArray& seed : seeds)
    feed(seed);

  // A fixed seed makes the generator, and so every mutation, repeat exactly from run to run.
  std::mt19937 random(20261212);
  constexpr int kMutations = 3000;
  for (int i = 0; i < kMutations; ++i) {
    QByteArray input = seeds[random() % seeds.size()];
    // Each input gets one to eight edits: overwrite a byte, insert a byte, remove up to 16 bytes,
    // or copy up to 32 of its own bytes to another position.
    const int edits = 1 + int(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const int position = input.isEmpty() ? 0 : int(random() % size_t(input.size()));
      switch (random() % 4) {
        case 0:
          if (!input.isEmpty())
            input[position] = char(random() % 256);
          break;
        case 1:
          input.insert(position, char(random() % 256));
          break;
        case 2:
          if (!input.isEmpty())
            input.remove(position, 1 + int(random() % 16));
          break;
        default:
          if (!input.isEmpty())
            input.insert(position, input.mid(int(random() % size_t(input.size())), 32));
          break;
      }
    }
    feed(input);
  }
  // Reached only if no input crashed or aborted the process.
  std::printf("%zu seeds and %d mutations ran clean\n", seeds.size(), kMutations);
  return 0;
}
