#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace engine::testing {

// Every lifecycle call of every Recorder, as "label.Call".
using Journal = std::vector<std::string>;

// A component that writes its lifecycle calls to a journal; `react` runs after each entry.
class Recorder : public Component {
public:
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    std::function<void(Recorder&, const std::string& call)> react;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& call) {
        journal_.push_back(label_ + "." + call);
        if (react) {
            react(*this, call);
        }
    }

    Journal& journal_;
    std::string label_;
};

// Only the entries whose call is one of calls, in order.
inline Journal Only(const Journal& journal, std::initializer_list<std::string_view> calls) {
    Journal kept;
    for (const std::string& entry : journal) {
        const std::string_view call = std::string_view(entry).substr(entry.find('.') + 1);
        for (std::string_view wanted : calls) {
            if (call == wanted) {
                kept.push_back(entry);
            }
        }
    }
    return kept;
}

}  // namespace engine::testing
