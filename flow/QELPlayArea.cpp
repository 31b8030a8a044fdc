/*
 * Plays one conversation at a time: LoadConversation builds the run-time conversation, loads its
 * pictures and draws the first sentence, and from there the board drives it. The board's
 * turn-begin event reaches OnTurnBegin, which records the sentence and moves the conversation on;
 * its turn-end event reaches OnTurnEnd, which draws the next sentence or reports the end. The
 * counter _draw goes up with each sentence drawn, failure and end, and the board's callbacks carry
 * the number they were made with, so that late ones drop out. Meanwhile Update watches presses to
 * tell whether a wrong option was tried.
 */
#include "flow/QELPlayArea.h"

#include "layout/Dimensions.h"
#include "layout/QELSettings.h"

#include "board/Boundary.h"
#include "board/BoundaryType.h"
#include "board/QELFloatingBlocks.h"
#include "board/QELSpawner.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELHistory.h"
#include "media/CardImage.h"
#include "media/QELAudioManager.h"
#include "media/QELEffectsManger.h"
#include "media/QELHelper.h"
#include "model/PhraseKind.h"
#include "model/QELFactory.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/graphics/Button.h"

#include <set>
#include <string>

namespace QEL
{

using namespace Platform;

QELPlayArea::QELPlayArea(const QELPlayAreaDef& def) : _def(def) {}

QELSpawner* QELPlayArea::Spawner() const
{
    return _def.spawner != nullptr ? _def.spawner : GetComponent<QELSpawner>();
}

QELFloatingBlocks* QELPlayArea::Board() const
{
    return _def.board != nullptr ? _def.board : GetComponent<QELFloatingBlocks>();
}

// Once for each conversation or picker: the cards without their pictures show their captions, and
// the player is told why; a screen with every picture says so with an empty notice, so that the
// screen before's count goes.
void QELPlayArea::TellMissingPictures(CardImage& store) const
{
    // Keyed by the normalised address, so a picture used by several cards counts once; addresses
    // that CardImage cannot fetch are not counted.
    std::set<std::string> missing;
    for (const std::string& url : _conv->GetImages())
        if (CardImage::IsFetchable(url) && store.GetSprite(url) == nullptr)
            missing.insert(CardImage::Normalise(url));
    if (!_onNotice)
        return;
    if (missing.empty())
    {
        _onNotice("");
        return;
    }
    const size_t n = missing.size();
    _onNotice(std::to_string(n) + (n == 1 ? " picture" : " pictures") + " could not be loaded: " +
              (n == 1 ? "its card shows its caption" : "their cards show their captions"));
}

void QELPlayArea::LoadConversation(std::shared_ptr<Conversation> conv, Turn turn)
{
    _turn = turn;
    _asked = false;
    _firstTime = true;
    _picker = false;
    // A single option of a kind other than Plain, in any sentence, makes the whole conversation a
    // picker, which keeps it out of the history and out of the _ended count.
    for (const Sentence& sentence : conv->dialogue)
        for (const Phrase& ph : sentence.sentence)
            if (ph.choices)
                for (const Phrase& o : *ph.choices)
                    _picker = _picker || PhraseKindOf(o.type) != PhraseKind::Plain;
    // Kept before conv is handed away below and before anything can throw, so GetRecord gives the
    // latest conversation even when it fails to load.
    _record = conv;
    if (QELHistory* history = _history.Get())
        history->Clear();
    try
    {
        _conv = GetEngine().GetService<QELFactory>().CreateConversation(std::move(conv));
        CardImage& store = GetEngine().GetService<CardImage>();
        store.LoadImages(_conv->GetImages());
        TellMissingPictures(store);
    }
    catch (const ContentError&)
    {
        // Whatever was played before goes, as it would for a conversation that starts; the walls and
        // buttons stay, so that back and refresh still work (the game manager shows the ones it needs).
        ++_draw;
        // Null means that nothing is being played: DrawSentence, ChangeTurn and OnTurnEnd all
        // return early on it.
        _conv = nullptr;
        DrawFrame();
        throw;
    }
    DrawSentence();
}

void QELPlayArea::SetupScreen(int screen)
{
    if (screen < 0 || screen > 2)
        return;
    // A handle is empty before the first frame is drawn and once the spawner has cleared its
    // button; that button is then skipped.
    auto show = [](QELIconButton* b, bool on) {
        if (b != nullptr)
            b->Object()->SetActive(on);
    };
    show(_backButton.Get(), screen != 0);
    show(_settingsButton.Get(), screen == 0);
    show(_refreshButton.Get(), screen != 2);
}

QELIconButton* QELPlayArea::SpawnButton(const char* icon, const char* name, Vec2 pos)
{
    QELIconButton* b = Spawner()->SpawnIconbutton(Object());
    b->SetIcon(icon);
    b->SetPosition(pos);
    b->Object()->SetName(name);
    return b;
}

// Makes the buttons anew without choosing which of them show, so an earlier SetupScreen choice
// does not carry over and has to be made again afterwards, as OnTurnEnd does.
void QELPlayArea::DrawFrame()
{
    auto* spawner = Spawner();
    spawner->Clear();
    for (BoundaryType edge : {BoundaryType::Left, BoundaryType::Right, BoundaryType::Top})
        spawner->SpawnBoundary(Object())->Draw(edge);

    const Dimensions& dim = Dimensions::Of(GetEngine());
    _refreshButton = SpawnButton("Icons/refresh", "Refresh Button", dim.GetRefreshButtonPosition());
    _refreshButton->GetButton()->AddClickListener([this] {
        if (_onRefresh)
            _onRefresh(nullptr, Turn::Left);
    });
    // The hold settings are read at each draw, so a changed value reaches the buttons with the
    // next frame drawn, not the current one.
    const PlaySettings& settings = GetEngine().GetService<QELSettings>().Get();
    _backButton = SpawnButton("Icons/back", "Back Button", dim.GetHomeButtonPosition());
    _backButton->SetAction(
        [this] {
            if (_onBack)
                _onBack(nullptr, Turn::Left);
        },
        settings.backHold);
    // Stands in the same corner as the back button; SetupScreen shows one of the two and hides the
    // other.
    _settingsButton = SpawnButton("Icons/settings", "Settings Button", dim.GetHomeButtonPosition());
    _settingsButton->SetAction(
        [&engine = GetEngine()] { engine.GetService<QELHelper>().SendMessageToRN(QELHelper::HomeMessage); },
        settings.exitHold);
}

void QELPlayArea::OnScreenResized()
{
    const Dimensions& dim = Dimensions::Of(GetEngine());
    if (QELIconButton* refresh = _refreshButton.Get())
        refresh->SetPosition(dim.GetRefreshButtonPosition());
    for (QELIconButton* corner : {_backButton.Get(), _settingsButton.Get()})
        if (corner != nullptr)
            corner->SetPosition(dim.GetHomeButtonPosition());
}

void QELPlayArea::DrawSentence()
{
    if (QELAudioManager* audio = GetEngine().FindService<QELAudioManager>())
        audio->Punch();
    // The bubbles belong to the sentence that was ready; a draw after back or refresh would
    // otherwise leave them rising over the next screen.
    if (QELEffectsManger* effects = GetEngine().FindService<QELEffectsManger>())
        effects->StopBubbles();
    if (_conv == nullptr || _conv->IsFinished())
        return;
    // The callbacks below capture this number. If this is draw 5 and a refresh makes draw 6, an
    // event still to come from 5 no longer equals _draw and is dropped.
    const std::uint64_t draw = ++_draw;
    DrawFrame();

    auto* board = Board();
    _gameBoard = board;
    _gameBoard->Init(_conv, _turn);
    // Both turn handlers and the error handler are set before Show, so that nothing raised from
    // there on goes unheard.
    _gameBoard->SetOnTurnBegin([this, draw](Turn t) {
        if (draw == _draw)
            OnTurnBegin(t);
    });
    _gameBoard->SetOnTurnEnd([this, draw](Turn t) {
        if (draw == _draw)
            OnTurnEnd(t);
    });
    board->SetOnContentError([this, draw](const ContentError& e) { Fail(e, draw); });
    _gameBoard->Show(_turn);

    // A question is a choice or multiple-choice phrase with a correct option.
    _wrongOptions.clear();
    _pressedWrong = nullptr;
    for (const PhrasePtr& ph : _conv->GetCurrentSentence()->GetPhrases())
    {
        if (!ph->IsChoice() && !ph->IsMultipleChoice())
            continue;
        // The order of the options does not matter here or in Update: they are compared by
        // pointer, as the same phrase objects.
        const std::vector<PhrasePtr> options = ph->GetChoices();
        bool correct = false;
        for (const PhrasePtr& o : options)
            correct = correct || o->IsCorrectChoice();
        if (!correct)
            continue;
        // Set as soon as the question is drawn, whether or not it is ever answered.
        _asked = true;
        for (const PhrasePtr& o : options)
            if (!o->IsCorrectChoice())
                _wrongOptions.push_back(o);
    }

    // A zero-length tween completes at the next tween update, after whatever fade the draw began.
    Tween::Value(Object(), 0.0f, 1.0f, 0.0f, [](float) {}).OnComplete([&engine = GetEngine()] {
        if (QELAudioManager* audio = engine.FindService<QELAudioManager>())
            audio->MusicUnFade();
    });
}

// Works in two steps: a press remembers the wrong option under the pointer, and the release counts
// it if its question is still the current phrase. The press is handled first, so both may fall in
// one frame.
void QELPlayArea::Update()
{
    const Input& input = GetEngine().GetInput();
    if (input.PointerWentDown() && !_wrongOptions.empty() && input.PressedObject() != nullptr)
    {
        auto* card = input.PressedObject()->GetComponentInParent<QELSentenceCard>();
        auto* board = Board();
        PhrasePtr ph = card != nullptr && board != nullptr ? board->PhraseOf(card) : nullptr;
        // Forgotten first, so a press on a right card, or on something that is no card, leaves
        // nothing for the release to count.
        _pressedWrong = nullptr;
        for (const PhrasePtr& o : _wrongOptions)
            if (ph == o)
                _pressedWrong = ph;
    }
    if (input.PointerWentUp() && _pressedWrong != nullptr)
    {
        // Hidden once the answer attached: a wrong card let go after that is no wrong answer.
        PhrasePtr current = _conv != nullptr && _conv->GetCurrentSentence() != nullptr
                                ? _conv->GetCurrentSentence()->GetCurrentPhrase()
                                : nullptr;
        bool open = false;
        if (current != nullptr)
            for (const PhrasePtr& o : current->GetChoices())
                open = open || o == _pressedWrong;
        // Goes only from true to false; LoadConversation alone sets it back, so one wrong try
        // marks the whole conversation.
        if (open)
            _firstTime = false;
        _pressedWrong = nullptr;
    }
}

void QELPlayArea::ChangeTurn(Turn, float)
{
    if (_conv == nullptr)
        return;
    auto sentence = _conv->GetCurrentSentence();
    if (sentence == nullptr || !sentence->CanSwitchTurn())
        return;
    try
    {
        _conv->SwitchTurn(false);
    }
    catch (const ContentError& e)
    {
        Fail(e, _draw);
        return;
    }
    // Flipped only after the switch succeeded, so a refused or failed switch leaves the side as it
    // was.
    _turn = _turn == Turn::Left ? Turn::Right : Turn::Left;
}

void QELPlayArea::Fail(const ContentError& error, std::uint64_t draw)
{
    // The first failure raises _draw, so a second error from the same draw stops here and the
    // handler hears of one only.
    if (draw != _draw)
        return;
    ++_draw;
    _conv = nullptr;
    _wrongOptions.clear();
    _pressedWrong = nullptr;
    if (QELHistory* history = _history.Get())
        history->Clear();
    DrawFrame();
    // Raised from the delayed calls, so that the game manager loads what follows outside the
    // board's own event.
    Invoke(
        [this, error] {
            if (_onContentError)
                _onContentError(error);
        },
        0.0f);
}

QELHistory* QELPlayArea::History()
{
    if (_history.Get() == nullptr)
        _history = &Object()->GetScene().CreateObject("History", Object())->AddComponent<QELHistory>();
    return _history.Get();
}

void QELPlayArea::OnTurnBegin(Turn t)
{
    // What was sent is kept before the conversation moves on to the next sentence; a picker's
    // choice is no part of a conversation.
    if (_conv != nullptr && !_picker && GetEngine().GetService<QELSettings>().Get().history)
    {
        if (std::shared_ptr<IQELSentence> sentence = _conv->GetCurrentSentence())
        {
            QELHistory::Row row;
            row.text = sentence->GetSentenceText();
            // Still the side that spoke: ChangeTurn, called last, is what flips _turn.
            row.turn = _turn;
            row.rightToLeft = QELFloatingBlocks::ReadsRightToLeft(*sentence);
            // Phrases not selected are left out, while a selected one without text keeps its place
            // as an empty caption.
            for (const PhrasePtr& entry : sentence->GetSentencePhrases())
                if (entry->IsSelected())
                    row.captions.push_back(entry->GetText().value_or(""));
            History()->Add(std::move(row));
        }
    }
    ChangeTurn(t, 0.0f);
}

void QELPlayArea::OnTurnEnd(Turn)
{
    if (_conv == nullptr)
        return;
    if (_conv->IsFinished())
    {
        if (QELHistory* history = _history.Get())
            history->Clear();
        ++_draw;
        Spawner()->Clear();
        // Fetched before _conv is dropped, since the finished handler is given it.
        PhrasePtr selection = _conv->GetSelection();
        _conv = nullptr;
        if (!_picker)
            ++_ended;
        // Comes last because the handler may load the next conversation at once; clearing _conv or
        // the screen after it would wipe that one out. The turn passed is the one OnTurnBegin
        // left: after a last sentence from Left that switched, it is Right.
        if (_onFinished)
            _onFinished(selection, _turn);
        return;
    }
    DrawSentence();
    // Has to follow DrawSentence, which replaced the buttons that this call shows and hides.
    SetupScreen(ConversationScreen);
}

} // namespace QEL
