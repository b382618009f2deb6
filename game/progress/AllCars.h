#pragma once

#include <climits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/Template.h"
#include "game/progress/CarSettings.h"

namespace game {

// One car of the roster: its template, and the settings its root's CarData carries (readable
// without building the car).
struct CarTemplate {
    engine::Template m_template;
    std::shared_ptr<const CarSettings> m_carSettings;
};

// Cars by id, in the order they were first added; a later car with the same id takes the place.
class CarsById {
public:
    const CarTemplate* Find(int id) const;
    bool Contains(int id) const { return Find(id) != nullptr; }
    void Set(int id, const CarTemplate& car);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<int, const CarTemplate*>> entries_;
};

// The roster: the designer's list of car templates, indexed by id on first use.
class AllCars {
public:
    explicit AllCars(std::vector<CarTemplate> cars) : m_cars(std::move(cars)) {}
    AllCars(const AllCars&) = delete;
    AllCars& operator=(const AllCars&) = delete;

    const CarsById& m_carsById() const;
    const CarsById& m_goldenCarsById() const;
    const CarsById& m_allCarsById() const;

    // Valid once the maps are built (any of the three getters builds them).
    int m_maxId() const { return m_maxId_; }
    int m_minId() const { return m_minId_; }

    const std::vector<CarTemplate> m_cars;

private:
    void BuildMaps() const;

    mutable std::optional<CarsById> _carsById;
    mutable std::optional<CarsById> _goldenCarsById;
    mutable std::optional<CarsById> _allCarsById;
    mutable int m_maxId_ = INT_MIN;
    mutable int m_minId_ = INT_MAX;
};

}  // namespace game
