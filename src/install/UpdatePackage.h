// Update packages (".UPG"), little-endian:
//   header       "[QVUPD]" and a NUL, the format version (up to 16), the number of records (0-255)
//   description  NUL-terminated text
//   records      operation (0 update, 1 delete, 2 create), name (NUL-terminated, at most 47 characters,
//                relative to the installation), description (at most 63), the old file's stamp (update,
//                delete) and the new file's stamp (update, create), 10 bytes each: time, date, size, sum
//   streams      one delta stream per record that is not a delete, in record order (DeltaStream.h)
// A package is outside input. TUpdatePackageReader reads all of it before anything acts on it: a package
// with a record or stream operation it does not know, a string too long for its field, a name that could
// reach outside the installation, or data cut short is refused whole.
#pragma once

#include "install/FileStamp.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr uint8_t kUpdateFormatVersion = 16;
constexpr size_t kUpdateNameMax = 47;
constexpr size_t kUpdateDescriptionMax = 63;
// The package's own description fills one message buffer.
constexpr size_t kUpdatePackageDescriptionMax = 32751;

enum class TUpdateOperation : uint8_t { Update = 0, Delete = 1, Create = 2 };

// "Update File", "Delete File", "Create File".
const char* UpdateOperationName(TUpdateOperation operation);

struct TUpdateRecord {
  TUpdateOperation operation = TUpdateOperation::Update;
  std::string name;
  std::string description;
  TUpdateStamp oldStamp; // update and delete
  TUpdateStamp newStamp; // update and create
  long streamOffset = 0; // where its delta stream starts in the package
  bool HasOldFile() const { return operation != TUpdateOperation::Create; }
  bool HasNewFile() const { return operation != TUpdateOperation::Delete; }
};

struct TUpdatePackage {
  uint8_t version = 0;
  std::string description;
  std::vector<TUpdateRecord> records;
};

enum class TPackageReadResult {
  Ok,
  Invalid,      // not an update package, or a damaged one
  NewerVersion, // a format version above 16
  UnsafeName,   // a record's name is absolute or leaves its directory (badRecord says which)
};

// Reads a package through a stdio stream it does not own. The Read functions give 0 (or an empty string)
// once the package ends, and the end is remembered (Failed).
class TUpdatePackageReader {
public:
  explicit TUpdatePackageReader(std::FILE* package);

  uint8_t ReadPackageByte();
  uint16_t ReadPackageWord();
  uint32_t ReadPackageLong();
  // The bytes up to the NUL (which is read too); the end of the package ends the string. A string of more
  // than `maxLength` characters is refused: the reader fails and the string is empty.
  std::string ReadPackageString(size_t maxLength);
  // Reads `size` bytes; false (and Failed) when the package holds fewer.
  bool ReadPackageBytes(uint8_t* into, size_t size);
  // Moves past `size` bytes; false (and Failed) when the package holds fewer.
  bool SkipPackageBytes(uint64_t size);
  // True when the package is at its end (nothing more can be read).
  bool AtEnd();

  bool Failed() const { return m_failed; }
  long Tell() const;
  bool Seek(long offset);

  // The whole package: header, description, records, and a walk through every delta stream.
  TPackageReadResult ReadPackage(TUpdatePackage& package, size_t* badRecord = nullptr);

private:
  TUpdateStamp ReadStamp();

  std::FILE* m_package;
  bool m_failed = false;
};
