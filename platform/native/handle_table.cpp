// The stand-in's handle table: one value per live file, search, bitmap,
// device context or window, so a test can count what was never given back.
#include <unordered_map>

#include "stand_in_internal.h"

namespace standin::internal {
namespace {

struct HandleTable {
  std::unordered_map<uintptr_t, HandleKind> live;
  // Starts well clear of null and of INVALID_HANDLE_VALUE; steps by 4 like
  // the platform's handles. Values stay far below 2^31.
  uintptr_t next = 0x1000;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

uintptr_t OpenHandle(HandleKind kind) {
  HandleTable& table = Table();
  uintptr_t value = table.next;
  table.next += 4;
  table.live.emplace(value, kind);
  return value;
}

bool IsLive(uintptr_t handle, HandleKind kind) {
  auto found = Table().live.find(handle);
  return found != Table().live.end() && found->second == kind;
}

void CloseHandleValue(uintptr_t handle) { Table().live.erase(handle); }

}  // namespace standin::internal

namespace standin {

std::size_t LiveHandleCount() { return internal::Table().live.size(); }

}  // namespace standin
