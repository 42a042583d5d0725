#include "platform/lz/Szdd.h"
#include "platform/lz/LzFile.h"

#include "MspackOracle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed, int alphabet = 256) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(size);
  for (auto& byte : out)
    byte = static_cast<uint8_t>(random() % alphabet);
  return out;
}

std::vector<uint8_t> Header(uint32_t length, char missing = 'X') {
  std::vector<uint8_t> out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', static_cast<uint8_t>(missing)};
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(length >> shift));
  return out;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct TDataCase {
  const char* name;
  std::vector<uint8_t> data;
};

std::vector<TDataCase> DataCases() {
  std::vector<uint8_t> text;
  for (int i = 0; i < 400; ++i)
    text.insert(text.end(), {'B', 'a', 'r', ' ', static_cast<uint8_t>('0' + i % 10), '\n'});
  std::vector<uint8_t> mixed = RandomBytes(70000, 7);
  for (size_t i = 20000; i < 50000; ++i)
    mixed[i] = mixed[i - 3000]; // long repeats just inside the window's reach
  return {
      {"empty", {}},
      {"one byte", {0x41}},
      {"seven bytes, a partial group", Bytes("abcdefg")},
      {"spaces only, matched in the initial fill", std::vector<uint8_t>(5000, ' ')},
      {"zeros across several windows", std::vector<uint8_t>(20000, 0)},
      {"one byte repeated by an overlapping match", Bytes("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")},
      {"text lines", text},
      {"incompressible", RandomBytes(40000, 1)},
      {"small alphabet", RandomBytes(100000, 2, 4)},
      {"repeats at the window's reach", mixed},
  };
}

TEST(SzddRoundTrip, LibmspackExpandsWhatWeCompress) {
  for (const TDataCase& c : DataCases()) {
    SCOPED_TRACE(c.name);
    const auto packed = SzddCompress(c.data, 'L');
    ASSERT_TRUE(packed);
    const TMspackResult oracle = MspackExpand(*packed);
    ASSERT_EQ(MSPACK_ERR_OK, oracle.error);
    EXPECT_EQ(static_cast<off_t>(c.data.size()), oracle.length);
    EXPECT_EQ('L', oracle.missingChar);
    EXPECT_EQ(c.data, oracle.data);

    TSzddHeader header;
    const auto ours = SzddExpand(*packed, &header);
    ASSERT_TRUE(ours);
    EXPECT_EQ(c.data, *ours);
    EXPECT_EQ(c.data.size(), header.length);
    EXPECT_EQ('L', header.missingChar);
  }
}

TEST(SzddRoundTrip, RepetitiveDataShrinks) {
  const std::vector<uint8_t> zeros(100000, 0);
  const auto packed = SzddCompress(zeros, 0);
  ASSERT_TRUE(packed);
  // 18 bytes per two-byte match plus a control byte every eight items: well under a tenth.
  EXPECT_LT(packed->size(), zeros.size() / 8);
  const std::vector<uint8_t> random = RandomBytes(8000, 3);
  // Nothing to match: one control byte per eight literals.
  EXPECT_LE(SzddCompress(random, 0)->size(), kSzddHeaderSize + random.size() + random.size() / 8 + 1);
}

// libmspack expands until the data ends, whatever the header says; ours stops at the stored length, so its
// output is the start of libmspack's.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t size) {
  return {bytes.begin(), bytes.begin() + std::min(size, bytes.size())};
}

// Arbitrary data streams (random control bits, matches anywhere in the window, including the positions of
// the initial fill and positions not written yet) expand alike in both decoders.
TEST(SzddDecoder, ExpandsArbitraryStreamsAsLibmspackDoes) {
  for (uint32_t seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<uint8_t> stream = RandomBytes(3000 + seed * 97, 100 + seed);
    // A length the stream surely reaches: at least one byte per three stream bytes.
    const uint32_t length = 900 + seed * 31;
    const std::vector<uint8_t> file = Concat(Header(length), stream);
    const TMspackResult oracle = MspackExpand(file);
    ASSERT_EQ(MSPACK_ERR_OK, oracle.error);
    ASSERT_GE(oracle.data.size(), length);
    const auto ours = SzddExpand(file);
    ASSERT_TRUE(ours);
    EXPECT_EQ(Prefix(oracle.data, length), *ours);
  }
}

TEST(SzddDecoder, HandAssembledStreams) {
  struct TCase {
    const char* name;
    std::vector<uint8_t> stream;
    uint32_t length;
    std::string expected;
  };
  const TCase cases[] = {
      // Control 0x00: a match at 0xFF0 (the first position written) reads the fill before anything is written.
      {"the window starts as spaces, written from 4096 - 16", {0x00, 0xF0, 0xF0}, 3, "   "},
      // Literal 'a' lands at 0xFF0; a match there of 5 repeats it through the bytes it writes itself.
      {"an overlapping match repeats", {0x01, 'a', 0xF0, 0xF2}, 6, "aaaaaa"},
      // Literals 'x', 'y' at 0xFF0, 0xFF1, then a match of 18 (low nibble 15) from 0xFF0.
      {"the longest match is 18 bytes", {0x03, 'x', 'y', 0xF0, 0xFF}, 20, "xyxyxyxyxyxyxyxyxyxy"},
      // Sixteen literals fill 0xFF0..0xFFF; the next goes to position 0, which a match at 0x000 then reads.
      {"the write position wraps",
       {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g',  'h', 0xFF, 'i',
        'j',  'k', 'l', 'm', 'n', 'o', 'p', 0x01, 'Z', 0x00, 0x00},
       20,
       "abcdefghijklmnopZZZZ"},
      {"the stored length ends the output", {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 3, "abc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = Concat(Header(c.length), c.stream);
    const auto ours = SzddExpand(file);
    ASSERT_TRUE(ours);
    EXPECT_EQ(c.expected, std::string(ours->begin(), ours->end()));
    EXPECT_EQ(Bytes(c.expected), Prefix(MspackExpand(file).data, c.length));
  }
}

TEST(SzddDecoder, RefusesWhatIsNotACompleteFile) {
  EXPECT_FALSE(SzddExpand(Bytes("plain text, not compressed")));
  std::vector<uint8_t> otherMethod = Header(3);
  otherMethod[8] = 'B';
  EXPECT_EQ(TSzddHeaderKind::UnknownMethod, ClassifySzddHeader(otherMethod));
  std::vector<uint8_t> shortHeader = Header(3);
  shortHeader.pop_back();
  EXPECT_EQ(TSzddHeaderKind::NotCompressed, ClassifySzddHeader(shortHeader));
  // Cut inside a literal, inside a match and before a control byte.
  EXPECT_FALSE(SzddExpand(Concat(Header(4), {0xFF, 'a', 'b'})));
  EXPECT_FALSE(SzddExpand(Concat(Header(4), {0x00, 0xF0})));
  EXPECT_FALSE(SzddExpand(Concat(Header(9), {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})));
  // A huge claimed length with little data is a short file, not a huge allocation.
  EXPECT_FALSE(SzddExpand(Concat(Header(0xFFFFFFFF), {0x00, 0xF0, 0xFF})));
}

class LzFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string name = (std::filesystem::temp_directory_path() / "qv-lzfile-XXXXXX").string();
    m_dir = ::mkdtemp(name.data());
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = (m_dir / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // The whole file through Read in blocks of `block` bytes; the last result (0 at the end, or an error).
  static int ReadAll(TLzFile& file, int block, std::vector<uint8_t>& out) {
    std::vector<uint8_t> buffer(block);
    for (;;) {
      const int got = file.Read(buffer.data(), block);
      if (got <= 0)
        return got;
      out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    }
  }
  std::filesystem::path m_dir;
};

TEST_F(LzFileTest, ReadsCompressedAndPlainFilesInAnyBlockSize) {
  const std::vector<uint8_t> data = DataCases().back().data;
  const std::string packed = Write("DATA.BI_", *SzddCompress(data, 'N'));
  const std::string plain = Write("PLAIN.TXT", data);
  const std::string tiny = Write("TINY.TXT", Bytes("SZ"));
  for (int block : {1, 7, 512, 100000}) {
    SCOPED_TRACE(block);
    int error = 1;
    auto file = TLzFile::Open(packed, error);
    ASSERT_TRUE(file);
    EXPECT_EQ(0, error);
    EXPECT_TRUE(file->IsCompressed());
    EXPECT_EQ('N', file->GetHeader().missingChar);
    std::vector<uint8_t> out;
    EXPECT_EQ(0, ReadAll(*file, block, out));
    EXPECT_EQ(data, out);

    auto same = TLzFile::Open(plain, error);
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->IsCompressed());
    out.clear();
    EXPECT_EQ(0, ReadAll(*same, block, out));
    EXPECT_EQ(data, out);

    // A file shorter than a header passes through whole.
    auto small = TLzFile::Open(tiny, error);
    ASSERT_TRUE(small);
    out.clear();
    EXPECT_EQ(0, ReadAll(*small, block, out));
    EXPECT_EQ(Bytes("SZ"), out);
  }
}

TEST_F(LzFileTest, ReportsTheLzErrors) {
  int error = 0;
  EXPECT_FALSE(TLzFile::Open((m_dir / "missing").string(), error));
  EXPECT_EQ(LZERROR_BADINHANDLE, error);
  EXPECT_FALSE(TLzFile::Init(-1, error));
  EXPECT_EQ(LZERROR_BADINHANDLE, error);

  std::vector<uint8_t> otherMethod = Header(3);
  otherMethod[8] = 'Q';
  EXPECT_FALSE(TLzFile::Open(Write("OTHER.BI_", otherMethod), error));
  EXPECT_EQ(LZERROR_UNKNOWNALG, error);

  // A compressed file cut short gives what it holds, then the read error, and keeps giving it.
  std::vector<uint8_t> whole = *SzddCompress(RandomBytes(5000, 9), 0);
  whole.resize(whole.size() / 2);
  auto cut = TLzFile::Open(Write("CUT.BI_", whole), error);
  ASSERT_TRUE(cut);
  std::vector<uint8_t> out;
  EXPECT_EQ(LZERROR_READ, ReadAll(*cut, 512, out));
  EXPECT_GT(out.size(), 0u);
  uint8_t byte;
  EXPECT_EQ(LZERROR_READ, cut->Read(&byte, 1));
  EXPECT_EQ(LZERROR_BADVALUE, cut->Read(&byte, -1));

  // A directory opens but cannot be read.
  auto directory = TLzFile::Init(::open(m_dir.c_str(), O_RDONLY | O_CLOEXEC), error);
  EXPECT_FALSE(directory);
  EXPECT_EQ(LZERROR_READ, error);
}

} // namespace
