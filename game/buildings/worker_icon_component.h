#pragma once
// WorkerIconComponent: one icon of the roster of hired workers on the game screen. It shows
// the kind's picture and name; a click on it dismisses a worker of that kind.
//
// Content: templates/ui/WorkerIcon.json.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/model/game_enums.h"

class WorkerIconComponent : public engine::Component {
public:
    // Keeps the kind and writes its name into Text (a woodcutter's icon reads "Woodcutter").
    void InitIcon(::CharacterType characterType);

    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Image> Image;
    engine::Ref<engine::Button> Button;
    ::CharacterType CharacterType = ::CharacterType::Farmer;

    template <class B>
    static void Describe(B& t) {
        t.Field("Text", &WorkerIconComponent::Text);
        t.Field("Image", &WorkerIconComponent::Image);
        t.Field("Button", &WorkerIconComponent::Button);
        t.Field("CharacterType", &WorkerIconComponent::CharacterType);
    }
};
