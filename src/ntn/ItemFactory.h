// Making items from type codes and streams, and writing an item with its type code.
#pragma once

#include "ntn/NotatedItem.h"

#include <initializer_list>
#include <memory>

class TQMXStream;

// A new item of the kind with its default values, or null for a code outside 0..18.
std::unique_ptr<TNotatedItem> CreateNotatedItem(int typeCode);

// Reads a type code and the kind's record at the minor version in force. False, with no item, for an
// unknown type code (which also sets the stream's error flag, since the records after it cannot be
// found) and when the stream's error flag is set after the read: a failed read leaves no half-built item.
bool ReadNotatedItem(TQMXStream& stream, std::unique_ptr<TNotatedItem>& item);

// The same for an item nested in another record: a type code not in the list sets the stream's error flag.
std::unique_ptr<TNotatedItem> ReadNestedItem(TQMXStream& stream, std::initializer_list<int> allowedTypes);

// The type code as a short, then the item's record.
void WriteNotatedItem(TQMXStream& stream, const TNotatedItem& item);
