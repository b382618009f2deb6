/*
 * Indexes the car roster by id. The first call to one of the three map getters runs BuildMaps,
 * which fills all maps and the id range in one pass; later calls reuse them.
 */
#include "game/progress/AllCars.h"

#include <algorithm>

namespace game {

const CarTemplate* CarsById::Find(int id) const {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e.first == id; });
    return it == entries_.end() ? nullptr : it->second;
}

void CarsById::Set(int id, const CarTemplate& car) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e.first == id; });
    if (it == entries_.end()) {
        // Keeps the address, not a copy, so the car must outlive the map. AllCars ensures this
        // with a const vector and by forbidding copies of itself.
        entries_.emplace_back(id, &car);
    } else {
        it->second = &car;
    }
}

const CarsById& AllCars::m_carsById() const {
    BuildMaps();
    return *_carsById;
}

const CarsById& AllCars::m_goldenCarsById() const {
    BuildMaps();
    return *_goldenCarsById;
}

const CarsById& AllCars::m_allCarsById() const {
    BuildMaps();
    return *_allCarsById;
}

void AllCars::BuildMaps() const {
    if (_allCarsById) {
        return;
    }
    _carsById.emplace();
    _goldenCarsById.emplace();
    _allCarsById.emplace();
    for (const CarTemplate& car : m_cars) {
        // Each car needs non-null settings. With an empty roster the range stays inverted, with
        // the minimum at INT_MAX and the maximum at INT_MIN.
        const int id = car.m_carSettings->m_id;
        m_maxId_ = std::max(m_maxId_, id);
        m_minId_ = std::min(m_minId_, id);
        _allCarsById->Set(id, car);
        (car.m_carSettings->m_isGoldenCar ? *_goldenCarsById : *_carsById).Set(id, car);
    }
}

}  // namespace game
