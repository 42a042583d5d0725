/*
 * Checks the streams behind the shared TQMXStream interface: text and integer helpers, the error
 * flag, and the counting, memory and file streams. Tests write through a stream and compare its
 * bytes with ReadAll, or read from known bytes held by TReader or a TTempFile. The error flag
 * stays set once raised, so a test checks that it is clear before the step meant to raise it, and
 * takes a new stream when it needs a clear flag again. File tests let a writing stream go out of
 * scope before they look at the file on disk.
 */
#include "ntn/QMXStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Rewinds first, so it works wherever the stream stands, and leaves the stream at its end. It asks
// for exactly Length() bytes, so a good stream is not read past its end and callers can still
// check for a clear flag afterwards.
std::vector<uint8_t> ReadAll(TQMXStream& s) {
  std::vector<uint8_t> out(s.Length());
  s.Rewind();
  // Read runs before the resize and its count becomes the size, so a short read gives a shorter
  // vector rather than one padded with zeros.
  out.resize(s.Read(out.data(), static_cast<uint32_t>(out.size())));
  return out;
}

// A scratch file removed at the end of the test.
class TTempFile {
public:
  // The process id keeps parallel test runs apart, and the counter keeps apart several files
  // within one run.
  explicit TTempFile(const std::string& contents = {}) {
    m_path = (std::filesystem::temp_directory_path() /
              ("qvstream-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++)))
                 .string();
    // The unnamed stream closes at the end of this statement, so the contents are on disk before a
    // stream under test opens the file. Empty contents still create the file.
    std::ofstream(m_path, std::ios::binary) << contents;
  }
  ~TTempFile() { std::filesystem::remove(m_path); }
  const std::string& Path() const { return m_path; }
  // Reads the disk anew on each call, so bytes that a stream still holds in a buffer are not seen;
  // close that stream first.
  std::string Contents() const {
    std::ifstream in(m_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  static inline int s_counter = 0;
  std::string m_path;
};

// --- the text helpers, on a memory stream over given bytes ------------------------------------------------

struct TReader {
  explicit TReader(const std::string& bytes) : data(Bytes(bytes)), s(data.data(), data.size(), data.size()) {}
  // Must stay declared before the stream: members are built in this order, and the stream is given
  // a pointer into this vector.
  std::vector<uint8_t> data;
  TQMXFlatRamStream s;
};

TEST(QMXStreamText, ReadStringKeepsSizeMinusOneAndSkipsTheRest) {
  // The explicit length of 8 keeps the zero and the x; without it the string would end after the
  // f.
  TReader r(std::string("abcdef\0x", 8));
  char buffer[4] = {'?', '?', '?', '?'};
  // A size of 4 leaves room for three characters and the closing zero. The rest, d, e and f, is
  // read and dropped up to the zero in the data.
  r.s.ReadString(buffer, 4);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(r.s.GetByte(), 'x'); // the stream stands after the zero
  EXPECT_FALSE(r.s.HasError());
}

TEST(QMXStreamText, ReadStringEndsAtAFailingByte) {
  TReader r("abc");
  // The three bytes hold no zero, so the fourth read fails and ends the string. The text looks
  // complete; only the flag tells that its end was missing.
  EXPECT_EQ(r.s.ReadString(10), "abc");
  EXPECT_TRUE(r.s.HasError());
}

// The returned length counts the characters of the line, kept or not, but no carriage return.
// "longer line" with size 5 keeps "long" and returns 11, so a result of size or more means the
// text was cut. A zero byte ends a line just as a line feed does.
TEST(QMXStreamText, ReadLineSkipsCarriageReturnsAndCountsWhatItDropped) {
  struct TCase {
    std::string bytes;
    int size;
    std::string kept;
    int length;
    bool error;
  } cases[] = {
      {"ab\r\n", 10, "ab", 2, false},
      {"ab\r\nnext", 10, "ab", 2, false},
      {std::string("zero\0rest", 9), 10, "zero", 4, false},
      {"longer line\n", 5, "long", 11, false},
      {"no end", 10, "no end", 6, true}, // ends at the failing read
      {"\n", 10, "", 0, false},
  };
  for (const auto& c : cases) {
    TReader r(c.bytes);
    char buffer[16];
    EXPECT_EQ(r.s.ReadLine(buffer, c.size), c.length) << c.bytes;
    EXPECT_EQ(std::string(buffer), c.kept) << c.bytes;
    EXPECT_EQ(r.s.HasError(), c.error) << c.bytes;
  }
}

TEST(QMXStreamText, PrintfWritesACarriageReturnBeforeEachLineFeed) {
  TQMXFlatRamStream s(0, 64);
  s.Printf("%s=%d\n", "bar", 7);
  // The six characters of the formatted text become seven bytes, because the line feed goes out as
  // a carriage return and a line feed.
  EXPECT_EQ(ReadAll(s), Bytes("bar=7\r\n"));
}

// The arguments come to 10000 characters. The text is cut at 255 without raising the flag, so a
// caller gets no sign of the loss.
TEST(QMXStreamText, PrintfStopsAt255CharactersWhateverItsArguments) {
  TQMXFlatRamStream s(0, 64);
  std::string huge(5000, 'q');
  s.Printf("%s%s", huge.c_str(), huge.c_str());
  EXPECT_EQ(s.Length(), 255u);
  EXPECT_FALSE(s.HasError());
}

TEST(QMXStreamText, WriteStringEndsWithOneZero) {
  TQMXFlatRamStream s(0, 8);
  s.WriteString("hi");
  s.WriteString("");
  // The empty string still writes its zero, so two zeros follow "hi": one for each call.
  EXPECT_EQ(ReadAll(s), std::vector<uint8_t>({'h', 'i', 0, 0}));
}

// --- integers ---------------------------------------------------------------------------------------------

TEST(QMXStreamIntegers, LittleEndianRoundTrip) {
  // Blocks of three bytes make the integers straddle block ends: the second short takes bytes 2
  // and 3, and the first long takes bytes 4 to 7.
  TQMXSegRamStream s(3);
  s.WriteShort(0x1234);
  s.WriteShort(-2);
  s.WriteLong(int32_t(0x89ABCDEF));
  s.WriteLong(-1);
  EXPECT_EQ(ReadAll(s), std::vector<uint8_t>({0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFF, 0xFF, 0xFF, 0xFF}));
  s.Rewind();
  EXPECT_EQ(s.ReadShort(), 0x1234);
  // The cast takes the 16 bits as signed: 0xFFFE is -2, but would be 65534 if read as unsigned.
  EXPECT_EQ(int16_t(s.ReadShort()), -2);
  EXPECT_EQ(s.ReadLong(), 0x89ABCDEFu);
  EXPECT_EQ(int32_t(s.ReadLong()), -1);
  EXPECT_FALSE(s.HasError());
}

// A truncated file must never read as zeros that pass for good: every stream kind flags a short integer.
TEST(QMXStreamIntegers, ShortReadSetsTheFlagOnEveryStreamKind) {
  TTempFile file(std::string("\x01\x02\x03", 3));
  std::vector<uint8_t> memory = {1, 2, 3};
  std::vector<std::pair<std::string, std::unique_ptr<TQMXStream>>> streams;
  streams.emplace_back("file", std::make_unique<TQMXFStream>(FileRead, file.Path()));
  streams.emplace_back("buffered file", std::make_unique<TQMXBFStream>(FileRead, file.Path()));
  streams.emplace_back("flat", std::make_unique<TQMXFlatRamStream>(memory.data(), 3, 3));
  for (auto& [name, s] : streams) {
    // The bytes 1, 2, 3 give 0x0201 for the first short. The second finds only the 3, which
    // becomes its low byte.
    EXPECT_EQ(s->ReadShort(), 0x0201) << name;
    EXPECT_FALSE(s->HasError()) << name;
    EXPECT_EQ(s->ReadShort(), 0x0003) << name; // the missing byte counts as zero
    EXPECT_TRUE(s->HasError()) << name;
  }
  // Needs a new stream, since those above have used up their bytes and carry the flag. The long
  // takes 1, 2 and 3 as its low bytes and a zero for the fourth.
  TQMXBFStream longs(FileRead, file.Path());
  EXPECT_EQ(longs.ReadLong(), 0x030201u);
  EXPECT_TRUE(longs.HasError());
}

// --- the base and the error flag --------------------------------------------------------------------------

TEST(QMXStreamBase, EveryPrimitiveOfTheBaseFails) {
  struct TBare : TQMXStream {};
  TBare s;
  EXPECT_EQ(s.GetByte(), 0);
  EXPECT_TRUE(s.HasError());
  // One object for each primitive: the flag is sticky, so on a shared object the failure of
  // GetByte would make the later checks pass by themselves.
  TBare put, seek, tell, length;
  put.PutByte(1);
  EXPECT_TRUE(put.HasError());
  EXPECT_FALSE(seek.Seek(0));
  EXPECT_TRUE(seek.HasError());
  EXPECT_EQ(tell.Tell(), 0u);
  EXPECT_TRUE(tell.HasError());
  EXPECT_EQ(length.Length(), 0u);
  EXPECT_TRUE(length.HasError());
}

// A raised flag does not block later calls: the byte 7 is still written and read back. Neither a
// success nor Rewind clears it, so a caller can run a series of operations and check once at the
// end.
TEST(QMXStreamBase, TheFlagIsStickyAndOperationsGoOn) {
  TQMXFlatRamStream s(0, 4);
  s.GetByte(); // nothing to read
  ASSERT_TRUE(s.HasError());
  s.PutByte(7);
  s.Rewind();
  EXPECT_EQ(s.GetByte(), 7);
  EXPECT_TRUE(s.HasError());
}

// Read has to notice the failure of the byte itself. The flag is already up before the first byte,
// so stopping on the flag alone would give 0, and waiting for it to change would miss the end
// after "abc".
TEST(QMXStreamBase, ReadStopsAtTheFailingByteEvenWithTheFlagAlreadySet) {
  TQMXFlatRamStream s(0, 4);
  s.GetByte();
  s.Write("abc", 3);
  s.Rewind();
  char buffer[8];
  EXPECT_EQ(s.Read(buffer, 8), 3u);
}

TEST(QMXStreamBase, FillWritesZerosAndRewinds) {
  TQMXSegRamStream s(4);
  s.Write("xxxxxxxx", 8);
  // Fill sets the length as well: the eight bytes written before shrink to six, and the last two
  // do not survive behind the zeros.
  s.Fill(6);
  EXPECT_EQ(s.Length(), 6u);
  EXPECT_EQ(s.Tell(), 0u);
  EXPECT_EQ(ReadAll(s), std::vector<uint8_t>(6, 0));
}

// --- the counting stream ----------------------------------------------------------------------------------

TEST(QMXSizerStream, CountsWithoutHoldingAnything) {
  TQMXSizerStream s;
  s.Write("0123456789", 10);
  EXPECT_EQ(s.Length(), 10u);
  // A seek past the end is refused by its return value alone; the error flag stays clear.
  EXPECT_FALSE(s.Seek(11));
  EXPECT_FALSE(s.HasError());
  EXPECT_TRUE(s.Seek(4));
  s.PutByte(1); // overwriting inside does not grow it
  EXPECT_EQ(s.Length(), 10u);
  // Position 9 is the last of the ten counted bytes, so one read succeeds and gives zero, as no
  // contents are kept. The next read stands at the end and raises the flag.
  EXPECT_TRUE(s.Seek(9));
  EXPECT_EQ(s.GetByte(), 0);
  EXPECT_FALSE(s.HasError());
  s.GetByte();
  EXPECT_TRUE(s.HasError());
  s.Truncate();
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_EQ(s.Tell(), 0u);
}

// --- the memory streams -----------------------------------------------------------------------------------

TEST(QMXSegRamStream, TenBytesInBlocksOfFourTakeThreeBlocks) {
  TQMXSegRamStream s(4);
  s.Write("0123456789", 10);
  // Ten bytes fill two blocks of four and put two bytes in a third. After Truncate one block
  // remains, though the length is 0.
  EXPECT_EQ(s.BlockCount(), 3);
  EXPECT_EQ(ReadAll(s), Bytes("0123456789"));
  EXPECT_FALSE(s.HasError());
  s.Truncate();
  EXPECT_EQ(s.BlockCount(), 1);
  EXPECT_EQ(s.Length(), 0u);
}

// Seeking and then reading or overwriting must land on the right byte at and around block boundaries.
TEST(QMXSegRamStream, SeekAcrossBlockBoundaries) {
  // The sizes cover different layouts of the 16 bytes: with 1 each position is a boundary, 4
  // divides them evenly so the end falls on a boundary, 3 and 5 leave one byte in the last block,
  // and 64 holds them all in one.
  for (uint16_t blockSize : {1, 3, 4, 5, 64}) {
    TQMXSegRamStream s(blockSize);
    s.Write("abcdefghijklmnop", 16);
    for (uint32_t at = 0; at <= 16; ++at) {
      ASSERT_TRUE(s.Seek(at)) << blockSize << " " << at;
      // The end is a valid place to seek to but has no byte to read; reading there would raise the
      // flag that must still be clear below.
      if (at < 16) {
        EXPECT_EQ(s.GetByte(), 'a' + at) << blockSize << " " << at;
      }
    }
    EXPECT_FALSE(s.Seek(17));
    // Byte 8 is the i, which is overwritten in place. The write at 16 appends instead, so the
    // result has 17 bytes.
    ASSERT_TRUE(s.Seek(8));
    s.PutByte('X');
    s.Seek(16);
    s.PutByte('Q');
    EXPECT_EQ(ReadAll(s), Bytes("abcdefghXjklmnopQ")) << blockSize;
    EXPECT_FALSE(s.HasError()) << blockSize;
  }
}

// The second text is shorter than the first, so a wrong length after Truncate would bring old
// bytes back. ReadAll leaves the stream at its end, where the next read has to fail.
TEST(QMXSegRamStream, ReusedAfterTruncate) {
  TQMXSegRamStream s(2);
  s.Write("abcdef", 6);
  s.Truncate();
  s.Write("xyz", 3);
  EXPECT_EQ(ReadAll(s), Bytes("xyz"));
  EXPECT_EQ(s.GetByte(), 0);
  EXPECT_TRUE(s.HasError());
}

TEST(QMXFlatRamStream, CallerMemoryDoesNotGrow) {
  uint8_t memory[8] = {};
  // The arguments are the memory, its capacity and its readable length. The stream may fill all 8
  // bytes but cannot replace memory it was handed, so the ninth byte fails and the first eight
  // stay.
  TQMXFlatRamStream s(memory, 8, 0);
  s.Write("01234567", 8);
  EXPECT_FALSE(s.HasError());
  s.PutByte('8');
  EXPECT_TRUE(s.HasError());
  EXPECT_EQ(std::memcmp(memory, "01234567", 8), 0);
}

TEST(QMXFlatRamStream, CallerMemoryReadsOnlyItsReadableLength) {
  uint8_t memory[8] = {'a', 'b', 'c', 'd'};
  TQMXFlatRamStream s(memory, 8, 3);
  EXPECT_EQ(s.Length(), 3u);
  EXPECT_FALSE(s.Seek(4));
  // The readable length ends before the d. Were the capacity taken for the length, the string
  // would come out as "abcd", ended by the zero behind it, with no error.
  EXPECT_EQ(s.ReadString(8), "abc");
  EXPECT_TRUE(s.HasError());
}

TEST(QMXFlatRamStream, GrowsByItsStep) {
  struct TCase {
    // A full buffer grows by whole steps: 15 bytes from a capacity of 10 need two steps of 4,
    // giving 18. A start below the step comes out at the step itself: 3 with a step of 4 holds 4,
    // then 8, and not 7.
    uint32_t capacity, step, writes, expected;
  } cases[] = {
      {10, 4, 10, 10}, {10, 4, 11, 14}, {10, 4, 15, 18}, {0, 4, 1, 4}, {3, 4, 4, 4}, {3, 4, 5, 8},
  };
  for (const auto& c : cases) {
    TQMXFlatRamStream s(c.capacity, c.step);
    for (uint32_t i = 0; i < c.writes; ++i)
      s.PutByte(static_cast<uint8_t>(i));
    EXPECT_EQ(s.Capacity(), c.expected) << c.capacity << "+" << c.step << " x" << c.writes;
    EXPECT_EQ(s.Length(), c.writes);
    EXPECT_FALSE(s.HasError());
    auto bytes = ReadAll(s);
    for (uint32_t i = 0; i < c.writes; ++i)
      ASSERT_EQ(bytes[i], i); // re-based on the new buffer at the same position
  }
}

TEST(QMXFlatRamStream, NoGrowthStepMeansFull) {
  // A step of 0 forbids growth even though the stream owns its memory. The bytes that fit are
  // kept: "ab" stays and only the c is refused.
  TQMXFlatRamStream s(2, 0);
  s.Write("abc", 3);
  EXPECT_TRUE(s.HasError());
  EXPECT_EQ(s.Length(), 2u);
}

TEST(QMXFlatRamStream, ReleaseBufferHandsOverWhatWasWritten) {
  TQMXFlatRamStream s(4, 4);
  s.Write("clip data", 9);
  // Nine bytes need a capacity of 12, but the vector handed over has the written length of 9,
  // without the spare room.
  std::vector<uint8_t> taken = s.ReleaseBuffer();
  EXPECT_EQ(taken, Bytes("clip data"));
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_EQ(s.Capacity(), 0u);
  s.PutByte('n'); // still usable: it grows again
  EXPECT_EQ(ReadAll(s), Bytes("n"));
}

// --- the file streams -------------------------------------------------------------------------------------

template <class T> class QMXFileStreams : public ::testing::Test {};
using TFileStreamKinds = ::testing::Types<TQMXFStream, TQMXBFStream>;
// Each test below runs once for either stream kind, so a change in one has to keep the behaviour
// they share.
TYPED_TEST_SUITE(QMXFileStreams, TFileStreamKinds);

TYPED_TEST(QMXFileStreams, CreateWriteAndReadBack) {
  // The old contents are longer than the 8 bytes written, so a create that failed to empty the
  // file would leave a tail.
  TTempFile file("old contents that must go");
  {
    TypeParam s(FileCreate, file.Path());
    ASSERT_FALSE(s.HasError());
    s.WriteString("abc");
    s.WriteLong(258);
    s.Flush();
    EXPECT_EQ(s.Tell(), 8u);
    EXPECT_EQ(s.Length(), 8u);
    EXPECT_FALSE(s.HasError());
  }
  // "abc" and its zero take four bytes, and 258, which is 0x0102, follows with its low byte first:
  // 2, 1, 0, 0.
  EXPECT_EQ(file.Contents(), std::string("abc\0\x02\x01\0\0", 8));
  TypeParam in(FileRead, file.Path());
  EXPECT_EQ(in.ReadString(10), "abc");
  EXPECT_EQ(in.ReadLong(), 258u);
  EXPECT_FALSE(in.HasError());
  in.GetByte();
  EXPECT_TRUE(in.HasError());
}

// Unlike FileCreate, this mode must not empty the file: only byte 1 changes, from e to a. The
// stream is closed by its scope before the file is compared.
TYPED_TEST(QMXFileStreams, ReadWriteModeKeepsTheFile) {
  TTempFile file("hello");
  {
    TypeParam s(FileReadWrite, file.Path());
    ASSERT_FALSE(s.HasError());
    EXPECT_TRUE(s.Seek(1));
    s.PutByte('a');
    EXPECT_FALSE(s.HasError());
  }
  EXPECT_EQ(file.Contents(), "hallo");
}

// Asking Read for more than is left is no error here, so the caller has to compare the count. The
// integer reads do raise the flag, as a partial number has no other sign.
TYPED_TEST(QMXFileStreams, AShortReadIsCountedWithoutTheFlag) {
  TTempFile file("xy");
  TypeParam s(FileRead, file.Path());
  char buffer[8];
  EXPECT_EQ(s.Read(buffer, 8), 2u);
  EXPECT_FALSE(s.HasError());
}

TYPED_TEST(QMXFileStreams, AFailedOpenFailsEverything) {
  // A failed open is told by the flag, not by an exception. The object can still be called and
  // answers with zeros.
  TypeParam s(FileRead, "/nonexistent-dir/none.qvr");
  EXPECT_TRUE(s.HasError());
  EXPECT_EQ(s.GetByte(), 0);
  EXPECT_EQ(s.Length(), 0u);
  TypeParam created(FileCreate, "/nonexistent-dir/none.qvr");
  EXPECT_TRUE(created.HasError());
}

TYPED_TEST(QMXFileStreams, WritingToAReadOnlyStreamFails) {
  TTempFile file("data");
  TypeParam s(FileRead, file.Path());
  s.PutByte('x');
  // A buffered stream may meet the refusal only when its bytes go out, so the flag is checked
  // after Flush.
  s.Flush();
  EXPECT_TRUE(s.HasError());
  EXPECT_EQ(file.Contents(), "data");
}

} // namespace
