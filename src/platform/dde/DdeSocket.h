// Where the DDE services of a user live and how their messages look on the socket.
//
// Directory: "quavermark-dde" in $XDG_RUNTIME_DIR when that is a directory of the user's own with no access
// for anyone else; otherwise "quavermark-dde-<uid>" in the temporary directory. Either is made with mode
// 0700 and refused when it is a link, another user's, or open to others.
//
// A message is a one-byte kind, a four-byte big-endian length and that many bytes:
//   client -> server   'C' service NUL topic      asks for a conversation
//                      'X' data                   an execute
//   server -> client   'R' four-byte result       TRUE/FALSE for 'C', the acknowledgement flags for 'X'
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char kDdeConnectMessage = 'C';
inline constexpr char kDdeExecuteMessage = 'X';
inline constexpr char kDdeReplyMessage = 'R';
inline constexpr size_t kDdeHeaderSize = 5;
// A connect message holds two names of at most 255 characters each.
inline constexpr uint32_t kDdeMaxConnectMessage = 2 * 255 + 1;

// The user's DDE directory, made when missing; nullopt when no safe one can be had.
std::optional<std::string> DdeRuntimeDirectory();

// The socket of a service: its name lower-cased (service names ignore letter case), letters, digits, '-'
// and '_' kept and every other byte as "%XX", so that a name never leaves the directory.
std::optional<std::string> DdeServiceSocketPath(std::string_view service);

// True when the process at the other end of the connected socket runs as this process's user.
bool DdePeerIsSameUser(intptr_t socketDescriptor);

std::string DdeMessage(char kind, std::string_view payload);
std::string DdeReplyMessage(uint32_t result);

struct TDdeHeader {
  char kind;
  uint32_t length;
};
// The header at the start of `bytes` (at least kDdeHeaderSize of them).
TDdeHeader DdeReadHeader(std::string_view bytes);
uint32_t DdeReadResult(std::string_view payload);
