#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/GraphicsSettings.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/VertexBufferSlice.h"
#include "engine/math/Matrix3x3.h"
#include "engine/math/Point.h"
#include "engine/math/PolygonF.h"
#include "engine/math/Rectangle.h"

#include <cstdint>

namespace Orv2 {

class ImageFrame;
class iRenderTarget;

/// The drawing front end bound to one render target. Between BeginBatch and
/// EndBatch every draw is turned at once into vertices and indices in the
/// renderer's shared buffers and recorded as a slice; EndBatch hands the
/// slices to the renderer, merging neighbours that share their state. Batches
/// nest (drawing into an image during a frame); the stack of open batches
/// decides who locks the shared buffers. A batch holds every picture it will
/// draw, and the picture it draws into, until it ends: whoever else held them
/// may let them go before the slices are drawn. The colour, transformation and clip
/// stacks are pushed here and popped by their users directly. Main thread only.
class Graphics : public BaseObject, public GraphicsSettings {
    ORV_RTTI("Graphics", &BaseObject::rtti, &GraphicsSettings::rtti)
public:
    static constexpr int INITIAL_SLICE_COUNT = 20;
    static constexpr int SLICE_GROWTH = 100;

    /// Draws on the renderer's back buffer when target is null.
    explicit Graphics(iRenderTarget* target);
    ~Graphics() override;
    Graphics(Graphics const&) = delete;
    Graphics& operator=(Graphics const&) = delete;

    BaseObject* QueryBaseObject() override { return this; }
    /// The settings part for the GraphicsSettings record, null for anything else.
    Interface* QueryInterface(RTTI const& record) override;

    /// The top of the transformation stack, then the settings' own transformation.
    bool CreateDestPolyMatrix(Matrix3x3& m) const override;
    /// The settings and a destination offset of (0, 0).
    void ResetSettings() override;
    /// The settings, and the drawn object's position as destination offset.
    void SetSettings(GraphicsSettings const& s) override;
    /// Said by whoever drew with someone else's settings (SetSettings) and leaves
    /// them in place: the next use of the context's own colour, FillRect or Clear
    /// resets the settings first. SetSettings and ResetSettings take the mark away.
    void SetSettingsReplaced() { m_SettingsReplaced = true; }
    bool IsSettingsReplaced() const { return m_SettingsReplaced; }
    /// The context's own colour (after the reset a replaced context owes).
    void SetColorAndAlpha(Color const& color) override;
    void SetAlpha(float alpha) override;
    float GetDestX() const override { return m_DestOffset.x; }
    float GetDestY() const override { return m_DestOffset.y; }

    void AddOffset(Point_t<float> const& offset);
    void SubOffset(Point_t<float> const& offset);
    /// The settings' colour tinted by the top of the colour stack.
    Color GetFinalColor() const;

    /// Push the top combined with the argument (or the argument alone on an empty stack).
    void PushColorAndAlpha(Color const& color);
    /// Tints red, green and blue; the alpha is kept (opaque on an empty stack).
    void PushColor(float r, float g, float b);
    /// Fades; white with that alpha on an empty stack.
    void PushAlpha(float a);
    /// The top times m, so m acts first.
    void PushTransformation(Matrix3x3 const& m);
    void PushTranslation(float x, float y);
    /// Pushes m as it is, not combined with the top.
    void SetTransformation(Matrix3x3 const& m);
    /// Pushes p, in target coordinates, limited by the current top: a polygon
    /// apart from the top pushes an empty one that clips everything away.
    void PushClipPolygon(PolygonF const& p);

    OrvVector<Color>& GetColorStack() { return m_ColorStack; }
    OrvVector<Matrix3x3>& GetTransformationStack() { return m_TransformationStack; }
    OrvVector<PolygonF>& GetClipStack() { return m_ClipStack; }

    /// Opens a batch; the outermost one rewinds the shared buffers.
    bool BeginBatch();
    /// Draws the batch's slices; whether a scene was drawn and ended properly.
    bool EndBatch();

    /// The settings' image frame mapped onto the settings' polygon (or the
    /// polygon filled with the colour when the settings say so).
    void Draw();
    void Draw(float x, float y);
    void FillPolygon();
    void FillRect(Rectangle_t<float> const& rect);
    /// Fills the visible rectangle.
    void Fill();
    /// The outline of the settings' polygon; contract pulls its right and
    /// bottom sides in by a pixel so that it lies on the filled pixels.
    void DrawPolygon(bool contract);
    void DrawLine(float x1, float y1, float x2, float y2);
    /// Clears the target with the final colour.
    void Clear();

    /// The next slice with room for the vertices and indices; a slice without
    /// buffers (and not counted) when the shared buffers gave no room.
    VertexBufferSlice* TakeSlice(unsigned int vertices, unsigned int indices);
    /// A line slice of count vertices, without texture; null when none could be had.
    Vertex* TakeLineVertices(unsigned int count, VertexBufferSlice::ePrimitive primitive);
    /// Queues a finished polygon as a triangle slice.
    void AddDrawOperation(PolygonF const& polygon, ImageFrame* frame, bool alphaBlend);
    /// Hands the used slices to the renderer, merging those that can be drawn together.
    void DoDrawOperations();

    /// The target given at construction, else the renderer's current back buffer.
    iRenderTarget* GetTarget() const;
    Rectangle_t<float> const& GetVisibleRect() const { return m_VisibleRect; }
    bool IsBatching() const { return m_Batching; }
    unsigned int GetSlicesUsed() const { return m_SlicesUsed; }

    /// The Graphics objects whose batches are open, innermost last.
    static inline OrvVector<Graphics*> g_GraphicsStack;

private:
    /// How p lies against the clip top (inside when there is no clip).
    int GetClipStateOf(PolygonF const& p) const;
    /// Queues m_DestPolygon as the clip state says, carrying the flagged attributes.
    void AddClippedDrawOperation(int clipState, ImageFrame* frame, bool alphaBlend,
                                 PointFlags carried);
    bool UsesAlphaBlending(Color const& color, ImageFrame const* frame) const;
    void ResetSettingsIfReplaced();
    /// A triangle slice of count vertices with its state set, and where its
    /// vertices and indices go; null when the shared buffers gave no room. A
    /// draw that continues the last slice (same state, next in both buffers)
    /// is appended to it, and the slice returned stands for the draw alone.
    VertexBufferSlice* TakeTriangleSlice(unsigned int count, ImageFrame* frame, bool alphaBlend,
                                         Vertex*& vertices, std::uint16_t*& indices);
    /// Hands the filled vertices to the renderer and writes the fan's indices.
    void FinishTriangleSlice(VertexBufferSlice& slice, std::uint16_t* indices);
    /// Whether the draw only moves the polygon (no clip, and nothing that
    /// turns, skews or scales): then the move, exactly as the destination
    /// matrix would apply it, and whether there is one at all.
    bool GetOnlyMove(Point_t<float>& move, bool& moved) const;
    /// Draw's lean path for a polygon that is only moved: its vertices go
    /// straight into the shared buffer, the same as the general path writes them.
    void DrawMoved(Point_t<float> const& move, bool moved, Color const& color, ImageFrame& frame);
    void LeaveGraphicsStack();
    /// Keeps the texture of a new slice until the batch ends. A slice appended to
    /// the one before shares its texture, and so its hold.
    void HoldTexture(ImageData* texture)
    {
        if (texture && (m_HeldTextures.empty() || m_HeldTextures.back().Get() != texture))
            m_HeldTextures.push_back(SmartPtr<ImageData>(texture));
    }

    iRenderTarget* m_Target;
    OrvVector<PolygonF> m_ClipStack;
    OrvVector<Matrix3x3> m_TransformationStack;
    OrvVector<Color> m_ColorStack;
    Rectangle_t<float> m_VisibleRect;
    PolygonF m_DestPolygon;
    PolygonF m_ClippedPolygon;
    OrvVector<VertexBufferSlice> m_Slices;
    /// The part of a draw appended to the last slice, as the renderer is told of it.
    VertexBufferSlice m_AddedToLastSlice;
    unsigned int m_SlicesUsed = 0;
    bool m_Batching = false;
    Point_t<float> m_DestOffset{0.0f, 0.0f};
    bool m_SettingsReplaced = false;
    OrvVector<SmartPtr<ImageData>> m_HeldTextures;
    /// The target's picture while a batch draws into it; none for the back buffer.
    SmartPtr<BaseObject> m_HeldTarget;
};

} // namespace Orv2
