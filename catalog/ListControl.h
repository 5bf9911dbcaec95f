// The small list interface the catalogue fills. The main window binds it to
// its combo boxes; tests bind it to a plain vector.
#pragma once

#include <cstdint>
#include <string_view>

namespace velora::catalog {

class IListControl {
 public:
  virtual ~IListControl() = default;
  virtual void Clear() = 0;
  // Inserts an entry at index (0 <= index <= ListCount()), item data 0.
  virtual void AddItem(std::string_view text, int index) = 0;
  virtual void SetItemData(int index, std::int32_t data) = 0;
  virtual std::int32_t ItemData(int index) const = 0;
  virtual int ListCount() const = 0;
  // Selected position, -1 when nothing is selected.
  virtual int ListIndex() const = 0;
  // Selecting a position runs the list's click handler, by user or program.
  virtual void SetListIndex(int index) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace velora::catalog
