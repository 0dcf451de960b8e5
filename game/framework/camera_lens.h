#pragma once
// ICameraLens: what the camera adapter reads and writes on a camera component.

namespace Tessam {

class ICameraLens {
public:
    virtual ~ICameraLens() = default;
    virtual bool Orthographic() const = 0;
    virtual float FieldOfView() const = 0;  ///< [degrees] vertical
    virtual void SetFieldOfView(float degrees) = 0;
    virtual float OrthographicSize() const = 0;
    virtual void SetOrthographicSize(float size) = 0;
};

}  // namespace Tessam
