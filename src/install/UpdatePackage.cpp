/*
 * Parses an update package front to back: header, description, records, then one delta stream for
 * each record that has a new file. The low-level reads share one failure flag that stays set, so
 * ReadPackage can read several fields and test it once before relying on them. The final walk
 * checks each stream against the new file's size and notes where it starts, so that Seek can
 * return there later.
 */
#include "install/UpdatePackage.h"

#include "install/DeltaStream.h"
#include "install/PackageNames.h"

#include <cstring>

namespace {

constexpr char kTag[8] = {'[', 'Q', 'V', 'U', 'P', 'D', ']', '\0'};

} // namespace

const char* UpdateOperationName(TUpdateOperation operation) {
  switch (operation) {
  case TUpdateOperation::Update:
    return "Update File";
  case TUpdateOperation::Delete:
    return "Delete File";
  case TUpdateOperation::Create:
    return "Create File";
  }
  // Reached only by a value outside the enum, which ReadPackage refuses as Invalid.
  return "";
}

TUpdatePackageReader::TUpdatePackageReader(std::FILE* package) : m_package(package) {}

uint8_t TUpdatePackageReader::ReadPackageByte() {
  uint8_t byte = 0;
  return ReadPackageBytes(&byte, 1) ? byte : 0;
}

uint16_t TUpdatePackageReader::ReadPackageWord() {
  uint8_t bytes[2];
  return ReadPackageBytes(bytes, 2) ? static_cast<uint16_t>(bytes[0] | bytes[1] << 8) : 0;
}

uint32_t TUpdatePackageReader::ReadPackageLong() {
  uint8_t bytes[4];
  if (!ReadPackageBytes(bytes, 4))
    return 0;
  // The casts come first because a byte of 0x80 or more shifted left by 24 would overflow a signed
  // int.
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

bool TUpdatePackageReader::ReadPackageBytes(uint8_t* into, size_t size) {
  if (m_failed)
    return false;
  if (std::fread(into, 1, size, m_package) != size) {
    // From here on reads give zeros or nothing without touching the stream, until a Seek succeeds
    // and clears the flag.
    m_failed = true;
    return false;
  }
  return true;
}

bool TUpdatePackageReader::SkipPackageBytes(uint64_t size) {
  uint8_t block[4096];
  while (size > 0 && !m_failed) {
    const size_t step = size < sizeof block ? static_cast<size_t>(size) : sizeof block;
    ReadPackageBytes(block, step);
    size -= step;
  }
  return !m_failed;
}

bool TUpdatePackageReader::AtEnd() {
  if (m_failed)
    return true;
  const int next = std::fgetc(m_package);
  if (next == EOF)
    return true;
  std::ungetc(next, m_package);
  return false;
}

std::string TUpdatePackageReader::ReadPackageString(size_t maxLength) {
  std::string text;
  for (;;) {
    const int next = m_failed ? EOF : std::fgetc(m_package);
    // The end of the package does not set the flag here; within a record the stamp read that
    // follows does, as every operation has at least one stamp.
    if (next == EOF || next == 0)
      return text;
    // Tested before the append: with a limit of 47, a name of 47 characters and its NUL passes and
    // a 48th character fails.
    if (text.size() == maxLength) {
      m_failed = true;
      return {};
    }
    text.push_back(static_cast<char>(next));
  }
}

long TUpdatePackageReader::Tell() const { return std::ftell(m_package); }

bool TUpdatePackageReader::Seek(long offset) {
  m_failed = std::fseek(m_package, offset, SEEK_SET) != 0;
  return !m_failed;
}

TUpdateStamp TUpdatePackageReader::ReadStamp() {
  TUpdateStamp stamp;
  stamp.time = ReadPackageWord();
  stamp.date = ReadPackageWord();
  stamp.size = ReadPackageLong();
  stamp.sum = ReadPackageWord();
  return stamp;
}

TPackageReadResult TUpdatePackageReader::ReadPackage(TUpdatePackage& package, size_t* badRecord) {
  package = {};
  char tag[sizeof kTag];
  if (!ReadPackageBytes(reinterpret_cast<uint8_t*>(tag), sizeof tag) || std::memcmp(tag, kTag, sizeof tag) != 0)
    return TPackageReadResult::Invalid;
  package.version = ReadPackageByte();
  const uint8_t count = ReadPackageByte();
  if (m_failed)
    return TPackageReadResult::Invalid;
  if (package.version > kUpdateFormatVersion)
    return TPackageReadResult::NewerVersion;
  package.description = ReadPackageString(kUpdatePackageDescriptionMax);
  if (m_failed)
    return TPackageReadResult::Invalid;

  for (size_t index = 0; index < count; ++index) {
    TUpdateRecord record;
    // At the end of the package this gives 0, which looks like Update; the m_failed test after the
    // stamps rejects it.
    const uint8_t operation = ReadPackageByte();
    if (operation > static_cast<uint8_t>(TUpdateOperation::Create))
      return TPackageReadResult::Invalid;
    record.operation = static_cast<TUpdateOperation>(operation);
    record.name = ReadPackageString(kUpdateNameMax);
    record.description = ReadPackageString(kUpdateDescriptionMax);
    if (record.HasOldFile())
      record.oldStamp = ReadStamp();
    if (record.HasNewFile())
      record.newStamp = ReadStamp();
    if (m_failed)
      return TPackageReadResult::Invalid;
    if (!IsPlainRelativeName(record.name)) {
      // The refused record is still appended, so the caller can find its name at this index.
      if (badRecord)
        *badRecord = index;
      package.records.push_back(std::move(record));
      return TPackageReadResult::UnsafeName;
    }
    package.records.push_back(std::move(record));
  }

  for (TUpdateRecord& record : package.records) {
    if (!record.HasNewFile())
      continue;
    // Nothing in a record says where its stream lies: it starts where the walk through the
    // previous one stopped, so this loop must keep record order.
    record.streamOffset = Tell();
    uint64_t produced = 0;
    if (record.streamOffset < 0 ||
        ApplyDeltaStream(*this, nullptr, nullptr, record.newStamp.size, produced) != TDeltaResult::Ok)
      return TPackageReadResult::Invalid;
  }
  return TPackageReadResult::Ok;
}
