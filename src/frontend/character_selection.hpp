#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <string>
#include <vector>

namespace kex {

/// The character screen: characters with a price in game cash and three stats; owned ones are
/// confirmed, the others bought.
class CharacterSelection : public engine::Behaviour {
    ENGINE_COMPONENT(CharacterSelection)
  public:
    /// One selectable character.
    struct Character {
        std::string anim_name; ///< camera animator state played when it is shown
        engine::Ref<engine::GameObject> model;
        int price{0}; ///< game cash
        int speed{0}; ///< 0..100
        int damage{0};
        int health{0};
    };

    std::vector<Character> characters;
    int curr_selected{0};
    engine::Ref<engine::Slider> speedSldr;
    engine::Ref<engine::Slider> damageSldr;
    engine::Ref<engine::Slider> healthSldr;
    engine::Ref<engine::Animator> cam_animator;
    engine::Ref<engine::Button> next_btn;
    engine::Ref<engine::Button> purchase_btn;
    engine::Ref<engine::Button> right;
    engine::Ref<engine::Button> left;
    engine::Ref<engine::GameObject> modeScreen;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;

    void SetStats();
    void Next();
    void Prev();
    /// Buys the shown character with game cash; equal cash is enough.
    void BuyCharacter();
    /// Stores the shown character as the selection and opens the mode screen.
    void OnNext();

  private:
    [[nodiscard]] bool shownIsValid() const;
};

/// Turns the shown character model by touch, or slowly on its own.
class CharacterRotation : public engine::Behaviour {
    ENGINE_COMPONENT(CharacterRotation)
  public:
    float speed{2.0f};
    engine::Ref<engine::Transform> target; ///< not driven

    void fields(engine::FieldVisitor& visitor) override;
    void update() override;
};

} // namespace kex
