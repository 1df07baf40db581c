/*
 * Reads the cursor image's file name from an XML resource into a sprite anchored at its top-left
 * corner, and draws that sprite at the mouse position. Realize and CanDraw ask the render device
 * about the sprite's texture; when there is no device, CanDraw accepts any sprite that has a
 * texture of its own.
 */
#include "render/Cursor.h"

#include "core/Application.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "render/HotSpot.h"
#include "render/RenderDevice.h"

bool VCCursor::Load(const std::string& name) {
    if (!AppRepository) return false;
    pugi::xml_document* doc = AppRepository->GetXml(name);
    if (!doc) return false;
    const std::string file = doc->document_element().child("file").text().get();
    // An existing sprite is reused and keeps its other settings; only its file changes.
    if (sprite)
        sprite->SetFile(file);
    else
        sprite = std::make_unique<VNT::G_SPRITE>(file);
    sprite->SetHotSpot(HS_UL, 0, 0);
    // The document goes back to the repository once the file name has been copied out of it.
    AppRepository->ReleaseData(doc);
    return true;
}

void VCCursor::Realize() {
    VCRenderDevice* device = VCRenderDevice::Instance();
    if (device && sprite && sprite->HasRealTexture()) device->RealizeTexture(sprite->texture);
}

bool VCCursor::CanDraw() const {
    if (!sprite || !sprite->HasRealTexture()) return false;
    const VCRenderDevice* device = VCRenderDevice::Instance();
    // With no device, nothing can report a failed decode, so the picture counts as drawable.
    return !device || !device->InspectTexture(sprite->texture).failed;
}

void VCCursor::Draw(float x, float y) {
    if (visible && sprite) sprite->DrawAt(x, y, 0.0f, 1.0f, 1.0f);
}

void VCCursor::Draw() {
    if (MousePositionPtr) Draw(float(MousePositionPtr->x), float(MousePositionPtr->y));
}
