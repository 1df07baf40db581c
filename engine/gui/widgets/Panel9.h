#pragma once
// A box of any size built from nine pieces: four corners at their own size, four edges and a
// centre whose textures repeat (wrap addressing) instead of stretching. Centred on its position.

#include <array>
#include <memory>
#include <string>

#include "gui/widgets/Panel.h"

namespace VNT {

class VC_GUI_PANEL9 : public VC_GUI_PANEL_BASE {
public:
    static constexpr int32_t kType = 15;
    static constexpr int kPieces = 9;

    // Texture names in the order 1_1, 1_2, 1_3, 2_1, 2_2, 2_3, 3_1, 3_2, 3_3 (row, column).
    VC_GUI_PANEL9(int32_t id, const std::array<std::string, kPieces>& textureNames);
    ~VC_GUI_PANEL9() override;

    float GetWidth() const override { return m_width; }
    float GetHeight() const override { return m_height; }
    // Never below the minimum size once the pieces exist.
    void SetSize(int32_t width, int32_t height) override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    float GetMinWidth() const { return m_minWidth; }
    float GetMinHeight() const { return m_minHeight; }
    // Piece index 0..8 (row-major).
    VCTexturedQuad* GetPiece(int index) const { return m_quads[size_t(index)].get(); }
    void CollectTextures(std::vector<VS_TEXTUREINFO*>& out) override;

protected:
    void DrawWidget() override;

private:
    void BuildSprites();
    void Layout();
    void PlaceCorners(float centreWidth, float centreHeight);

    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_minWidth = 0.0f;
    float m_minHeight = 0.0f;
    std::array<std::unique_ptr<VCTexturedQuad>, kPieces> m_quads;
    std::array<VS_TRANSFORM3, kPieces> m_pieceTransforms;
    std::array<VCWidgetTexture, kPieces> m_textures;
    std::array<VS_POINTf, kPieces> m_pieceSizes;  // each piece's texture size
    bool m_piecesBuilt = false;
};

}  // namespace VNT
