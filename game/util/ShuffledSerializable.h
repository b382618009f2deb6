#pragma once

#include <optional>
#include <vector>

#include "game/util/ShuffledArray.h"

namespace game {

// A designer-edited list with a shuffle bag behind it. The list keeps its order; each load of the
// designer-set contents starts a fresh bag over a copy of it.
template <class T>
class ShuffledSerializable {
public:
    ShuffledSerializable() = default;
    virtual ~ShuffledSerializable() = default;
    ShuffledSerializable(const ShuffledSerializable&) = default;
    ShuffledSerializable& operator=(const ShuffledSerializable&) = default;

    // The next element of the bag; the empty value of T when the list is empty.
    T GetNext() { return _data.empty() ? T{} : _shuffledData->GetNext(); }

    int Count() const { return static_cast<int>(_data.size()); }

    // Takes the designer-set list and builds a new bag over a copy of it.
    void Load(std::vector<T> data) {
        _data = std::move(data);
        OnAfterLoad();
    }
    // The designer-set list as saved.
    const std::vector<T>& data() const { return _data; }

private:
    void OnAfterLoad() { _shuffledData.emplace(_data, true); }

    std::vector<T> _data;
    std::optional<ShuffledArray<T>> _shuffledData;
};

// Loads the list from a JSON array of T (a template on the JSON type so this header needs only the
// forward declarations).
template <class Json, class T>
void from_json(const Json& json, ShuffledSerializable<T>& list) {
    list.Load(json.template get<std::vector<T>>());
}

}  // namespace game
