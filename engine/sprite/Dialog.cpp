/*
 * Builds a dialog from its description, keeps a painted background at the dialog's size and lets
 * the user drag it. Components hang under one inner node, and those whose callback slot is empty
 * are pointed at the dialog, so their clicks arrive in HandleCommand as a command text. The
 * children's input is closed at construction, opened by OnActivate, closed while a drag runs and
 * closed again by OnDeactivate. Size changes only store numbers; the image catches up in the next
 * Render, which calls Update before it draws.
 */
#include "engine/sprite/Dialog.h"

#include "engine/core/Platform.h"
#include "engine/core/iGuiMethod.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/iRenderTarget.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Matrix3x3.h"
#include "engine/script/Lua.h"
#include "engine/script/LuaGameNode.h"

#include <lua.hpp>

#include <cmath>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Dialog", &Dialog::OnData);

GameNode* BuildComponent(AbstractProperty* entry)
{
    // Null is the answer for an absent entry, a comment, a type that can't be created and an
    // object that is not a node; callers skip it.
    if (!entry || entry->IsComment())
        return nullptr;
    BaseObject* const object = ObjectFactory::Instance()->CreateObject(entry);
    if (!object)
        return nullptr;
    if (GameNode* const node = CheckCast<GameNode>(object))
        return node;
    Platform::OutputDebugString("\"" + entry->GetType() + "\" does not describe a component\n", std::string());
    // Nobody holds the new object yet. Taking a reference and giving it back lets the count fall
    // to zero, which frees it.
    object->AddRef();
    object->Release();
    return nullptr;
}

void BindSubtree(GameNode* node, Dialog* dialog)
{
    if (auto* const slot = static_cast<iGuiMethod*>(node->QueryInterface(iGuiMethod::rtti))) {
        // A slot that already has a function keeps it; only unbound ones report to the dialog.
        if (!slot->GetMethod())
            slot->SetTargetAndMethod(dialog, &Dialog::HandleCommand_Callback);
    }
    // Goes down the whole subtree, so a button nested inside a plain container node is bound as
    // well.
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        BindSubtree(child, dialog);
}

Dialog* checkDialog(lua_State* state, int index)
{
    Dialog* const dialog = CheckCast<Dialog>(checkGameNode(state, index));
    if (!dialog)
        luaL_argerror(state, index, "not a Dialog");
    return dialog;
}

int LuaAddComponent(lua_State* state)
{
    Dialog* const dialog = checkDialog(state, 1);
    GameNode* const component = Lua::ToGameNode(state, 2);
    if (!component)
        return 0;
    dialog->AddComponent(component, true);
    // Hands the script back the very value it passed, so the call can be used inside an
    // expression.
    lua_pushvalue(state, 2);
    return 1;
}

luaL_Reg const g_DialogMethods[] = {{"addComponent", &LuaAddComponent}, {nullptr, nullptr}};

} // namespace

Dialog::Dialog(AbstractProperty* description) : Sprite(description)
{
    SetExclusive(true);
    SetChildrenInputActive(false);
    m_Components = new GameNode(std::string());
    // The inner node must exist and be linked before AddComponents, which puts every component
    // under it.
    GameTree::LinkNodeUnder(this, m_Components);
    if (description) {
        // Kept after construction because OnActivate reads the background keys from it.
        m_Definition = description->ToNode();
        if (m_Definition->HasProperty(PROP_VEC_COMPONENTS))
            AddComponents(m_Definition->GetVector(PROP_VEC_COMPONENTS), true);
        SetProperties(m_Definition);
    }
    SetupMetatableForObject("orvx.Dialog", "orvx.Sprite", nullptr, "Dialog", g_DialogMethods);
}

Dialog::~Dialog() = default;

BaseObject* Dialog::OnData(AbstractProperty* data)
{
    return new Dialog(data);
}

Interface* Dialog::QueryInterface(RTTI const& record)
{
    if (&record == &iInputListener::rtti)
        return static_cast<iInputListener*>(this);
    return Sprite::QueryInterface(record);
}

void Dialog::SetProperties(PropertyNode* node)
{
    if (node->HasProperty(PROP_MOVABLE))
        m_Movable = node->GetValue(PROP_MOVABLE)->ToBoolean();
    if (node->HasProperty(PROP_AUTOENLARGE))
        SetAutoEnlarge(node->GetValue(PROP_AUTOENLARGE)->ToBoolean());
    if (node->HasProperty(PROP_AUTOCENTER))
        m_AutoCenter = node->GetValue(PROP_AUTOCENTER)->ToBoolean();

    PropertyNode* painterNode = nullptr;
    // Remembers that a painter was asked for, apart from whether one was found: a key that leads
    // nowhere must not be handled like a dialog without a painter.
    bool const hasPainter = node->HasProperty(PROP_PAINTER) || node->HasProperty(PROP_PAINTER_ID);
    if (node->HasProperty(PROP_PAINTER)) {
        if (AbstractProperty* const property = node->GetProperty(PROP_PAINTER); property && property->IsNode())
            painterNode = property->ToNode();
    } else if (node->HasProperty(PROP_PAINTER_ID) && DataManager::g_Instance) {
        painterNode = DataManager::g_Instance->GetBlueprint(node->GetPropString(PROP_PAINTER_ID));
    }
    SetPainter(nullptr);
    if (painterNode) {
        BaseObject* const object = ObjectFactory::Instance()->CreateObject(painterNode);
        AbstractPainter* const painter = CheckCast<AbstractPainter>(object);
        if (painter) {
            // The painter is set before the minimum size, because SetWidth and SetHeight ask it to
            // widen what they are given.
            SetPainter(painter);
            if (m_AutoEnlarge) {
                SetWidth(node->GetValue(PROP_MINWIDTH)->ToFloat());
                SetHeight(node->GetValue(PROP_MINHEIGHT)->ToFloat());
            }
        } else if (object) {
            Platform::OutputDebugString("\"" + painterNode->GetType() + "\" is not a painter\n", std::string());
            object->AddRef();
            object->Release();
        }
    } else if (!hasPainter) {
        // Without a painter the sprite's present size counts as the requested one, so asking for
        // the same size later changes nothing.
        m_RequestedWidth = GetWidth();
        m_RequestedHeight = GetHeight();
    }
}

void Dialog::SetAutoEnlarge(bool enlarge)
{
    if (enlarge == m_AutoEnlarge)
        return;
    m_AutoEnlarge = enlarge;
    SetDimension(GetWidth(), GetHeight());
}

void Dialog::SetWidth(float width)
{
    // Compared with the size asked for, not the size in use. If a painter adds 20, a request for
    // 100 stores 100 and makes the sprite 120 wide; a second request for 100 stops here and does
    // not widen it again.
    if (width == m_RequestedWidth)
        return;
    m_RequestedWidth = width;
    if (m_AutoEnlarge && m_Painter)
        width = m_Painter->AdjustWidth(width);
    Sprite::SetWidth(width);
}

void Dialog::SetHeight(float height)
{
    // Works as in SetWidth: the request is stored before the painter adjusts it.
    if (height == m_RequestedHeight)
        return;
    m_RequestedHeight = height;
    if (m_AutoEnlarge && m_Painter)
        height = m_Painter->AdjustHeight(height);
    Sprite::SetHeight(height);
}

void Dialog::SetPainter(AbstractPainter* painter)
{
    if (painter == m_Painter.Get())
        return;
    m_Painter = painter;
    // The image still shows what the former painter drew, so the new one has to paint even if the
    // size stays.
    if (m_Painter)
        m_Painter->SetNeedsRepaint(true);
}

void Dialog::Update()
{
    if (!m_Painter)
        return;
    Image* image = GetImage();
    if (image) {
        // An image with no frame or an empty one is left alone. This also lets the size comparison
        // below use GetFrame without testing for null.
        ImageFrame const* const frame = image->GetFrame();
        if (!frame || frame->GetWidth() == 0 || frame->GetHeight() == 0)
            return;
    }
    // Sizes are cut to whole pixels before comparing: a dialog 200.7 wide fits an image of 200,
    // and the fraction does not cause a new image on every Render.
    int const width = static_cast<int>(GetWidth());
    int const height = static_cast<int>(GetHeight());
    if (!image || image->GetFrame()->GetWidth() != width || image->GetFrame()->GetHeight() != height) {
        Renderer* const renderer = Renderer::g_Instance;
        // Nothing can be created now; the next Render tries again.
        if (!renderer || width <= 0 || height <= 0)
            return;
        SmartPtr<Image> const fresh(renderer->CreateImageUnmanaged(width, height, true, 1, 1));
        // A refused size leaves an image without frames, whose context would paint on the screen.
        if (fresh->GetFrameCount() == 0)
            return;
        SetImage(fresh);
        image = fresh;
        // The new image holds no painting yet, whatever the flag said about the old one.
        m_Painter->SetNeedsRepaint(true);
    }
    if (!m_Painter->NeedsRepaint())
        return;
    SmartPtr<Graphics> const graphics(image->CreateGraphics());
    if (!graphics->BeginBatch())
        return;
    m_Painter->Paint(graphics, Point_t<float>(0.0f, 0.0f));
    // The flag is cleared only after the batch has ended well. After a failure it stays set, and
    // the next Render paints again.
    if (graphics->EndBatch())
        m_Painter->SetNeedsRepaint(false);
}

void Dialog::Render(Graphics* graphics)
{
    // Must precede Sprite::Render, which would otherwise draw an outdated image or none.
    Update();
    if (m_OverlayColor.GetAlpha() > 0.0f) {
        // The two alphas are multiplied, so the overlay fades with the dialog: an overlay of 0.5
        // on a dialog at 0.5 is drawn at 0.25.
        graphics->SetColorAndAlpha(Color(m_OverlayColor.GetAlpha() * GetColor().GetAlpha(), m_OverlayColor.GetRed(),
                                         m_OverlayColor.GetGreen(), m_OverlayColor.GetBlue()));
        // Under the identity the rectangle is in the target's own pixels and covers all of it,
        // wherever the dialog stands.
        graphics->SetTransformation(Matrix3x3::IdentityMatrix);
        iRenderTarget const* const target = graphics->GetTarget();
        graphics->FillRect(Rectangle_t<float>(0.0f, 0.0f, static_cast<float>(target->GetWidth()),
                                              static_cast<float>(target->GetHeight())));
        // Takes the identity off again, so that the dialog itself is drawn with the transformation
        // that was in force before.
        graphics->GetTransformationStack().pop_back();
    }
    Sprite::Render(graphics);
}

bool Dialog::OnMouseLeftDown(MouseMessageData const& mouse)
{
    if (!IsInside(mouse.x, mouse.y))
        return false;
    // A fixed dialog still consumes the press, but no drag begins.
    if (!m_Movable)
        return true;
    // State 0 is idle, 1 is pressed but not yet moved far enough, 2 is dragging.
    m_DragState = 1;
    m_PressPoint = Point_t<float>(mouse.x, mouse.y);
    m_LastPoint = m_PressPoint;
    return true;
}

bool Dialog::OnMouseMoved(MouseMessageData const& mouse)
{
    if (m_DragState == 1) {
        float const dx = mouse.x - m_PressPoint.x;
        float const dy = mouse.y - m_PressPoint.y;
        // Squared distances are compared, which saves the root: a move of 3 and 4 counts as 25.
        // Small jitters during a click stay below the threshold and do not move the dialog.
        if (dx * dx + dy * dy > DRAG_THRESHOLD_SQUARED) {
            // Components get no input during the drag, so they do not react to a pointer that is
            // moving the dialog.
            SetChildrenInputActive(false);
            m_DragState = 2;
        }
    }
    // A separate test rather than an else, so the move that crosses the threshold already shifts
    // the dialog. The last point is still the press point then: pressed at x 100 and now at 110,
    // the dialog moves the full 10.
    if (m_DragState == 2) {
        SetLocation(GetX() + mouse.x - m_LastPoint.x, GetY() + mouse.y - m_LastPoint.y);
        m_LastPoint = Point_t<float>(mouse.x, mouse.y);
    }
    return false;
}

bool Dialog::OnMouseLeftUp(MouseMessageData const& mouse)
{
    // The children's input was not closed in this state, so there is nothing to give back.
    if (m_DragState == 1) {
        m_DragState = 0;
        return IsInside(mouse.x, mouse.y);
    }
    if (m_DragState == 2) {
        SetChildrenInputActive(true);
        m_DragState = 0;
        return true;
    }
    return false;
}

void Dialog::ResetInputState()
{
    // The release that would have given the components their input back never comes.
    if (m_DragState == 2)
        SetChildrenInputActive(true);
    // A press that had not become a drag needs only this.
    m_DragState = 0;
}

void Dialog::OnActivate()
{
    if (m_Definition && m_Definition->HasProperty(PROP_BACKGROUND) && m_Definition->HasProperty(PROP_SECTION)) {
        if (ResourceManager* const resources = ResourceManager::g_Instance)
            SetImage(resources->GetImage(m_Definition->GetPropString(PROP_BACKGROUND),
                                         m_Definition->GetPropString(PROP_SECTION)));
    }
    // Centring follows the background, so it uses the size the dialog has with that image set.
    // Rounding down keeps it on whole pixels: a window of 1025 and a dialog of 300 give 362, not
    // 362.5.
    if (m_AutoCenter && GameWindow::g_Instance) {
        SetLocation(std::floor((static_cast<float>(GameWindow::g_Instance->GetWidth()) - GetWidth()) / 2.0f),
                    std::floor((static_cast<float>(GameWindow::g_Instance->GetHeight()) - GetHeight()) / 2.0f));
    }
    SetChildrenInputActive(true);
}

void Dialog::OnDeactivate()
{
    // A drag ended by a later reset must not reopen a closed dialog.
    m_DragState = 0;
    SetChildrenInputActive(false);
}

void Dialog::AddComponent(GameNode* node, bool bind)
{
    GameTree::LinkNodeUnder(m_Components, node);
    // Without bind, empty slots stay empty until BindComponent or the caller fills them.
    if (bind)
        BindSubtree(node, this);
}

void Dialog::AddComponents(PropertyVector* components, bool bind)
{
    for (auto const& entry : components->GetElements()) {
        // An entry that gives no node is passed over, and the rest are still added.
        if (GameNode* const node = BuildComponent(entry))
            AddComponent(node, bind);
    }
}

GameNode* Dialog::BindComponent(std::string const& name, void (*function)(BaseObject*, BaseObject*))
{
    GameNode* const node = GetChild(name, true);
    if (!node)
        return nullptr;
    // Only the function changes. The target stays, which for a slot bound by AddComponent is this
    // dialog.
    if (auto* const slot = static_cast<iGuiMethod*>(node->QueryInterface(iGuiMethod::rtti)))
        slot->SetTargetAndMethod(slot->GetTarget(), function);
    // Returned even when the node has no callback slot, so a result other than null means found,
    // not bound.
    return node;
}

GameNode* Dialog::BindComponent(std::string const& name, BaseObject* target,
                                void (*function)(BaseObject*, BaseObject*))
{
    GameNode* const node = GetChild(name, true);
    if (!node)
        return nullptr;
    // Replaces both target and function, unlike the overload without a target.
    if (auto* const slot = static_cast<iGuiMethod*>(node->QueryInterface(iGuiMethod::rtti)))
        slot->SetTargetAndMethod(target, function);
    return node;
}

void Dialog::HandleCommand_Callback(BaseObject* target, BaseObject* sender)
{
    // The slot hands over a plain BaseObject; a target that is not a dialog is ignored.
    auto* const dialog = CheckCast<Dialog>(target);
    if (!dialog)
        return;
    std::string command;
    // A sprite's command comes before its name: a button named "ok" without a command sends "ok",
    // with the command "quit" it sends "quit". Other nodes send their name, and any other sender
    // leaves the text empty.
    if (auto const* const sprite = CheckCast<Sprite>(sender))
        command = sprite->GetCommand().empty() ? sprite->GetName() : sprite->GetCommand();
    else if (auto const* const node = CheckCast<GameNode>(sender))
        command = node->GetName();
    dialog->HandleCommand(command, sender);
}

void Dialog::CloseDialog_Callback(BaseObject* target, BaseObject*)
{
    auto* const dialog = CheckCast<Dialog>(target);
    if (!dialog || !SceneManager::g_Instance)
        return;
    // Closing goes through the current main scene; when there is none, the call does nothing.
    if (Scene* const scene = SceneManager::g_Instance->GetCurrentMainScene())
        scene->RemoveDialog(dialog);
}

} // namespace Orv2
