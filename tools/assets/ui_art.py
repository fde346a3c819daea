"""The catalogue of the game's pictures: each one's name, pixel size, drawing and use.

Sizes are chosen for the design resolutions (640 x 1136 and 640 x 960 phones, 768 x 1024
tablet): full-width art has one version per device class, everything else is shared.
Words on pictures are drawn with the game's Lato fonts.
"""

import math

import magick as m
from widgets import (BAR_BLUE, BRIGHT_BLUE, DARK_RED, DEEP_BLUE, GOLD, GREEN, GREY, INK,
                     LIGHT_GREY, NAVY, RED, SHADE, WHITE, bag, bars, button, chevron,
                     coin, columns, emblem, gear, globe, house, panel, person, pin, star,
                     star_points, stopwatch, stripes, wordmark)

ART = {}


def art(name, w, h, use):
    def register(draw):
        ART[name] = (w, h, draw, use)
        return draw
    return register


# ---------------------------------------------------------------- shared widgets

@art("Back.png", 64, 64, "back buttons of the title bars; the \"more\" arrow (rotated, half size)")
def _back(w, h):
    return m.circle(32, 32, 29, NAVY, WHITE, 3) + chevron(28, 32, 14, 26, "left", WHITE, 6)


@art("CloseImage.png", 60, 60, "close buttons of the title bars")
def _close(w, h):
    return (m.circle(30, 30, 27, DARK_RED, WHITE, 3) + m.line(20, 20, 40, 40, WHITE, 5)
            + m.line(40, 20, 20, 40, WHITE, 5))


@art("clip.png", 250, 250, "round stencil of candidate pictures")
def _clip(w, h):
    return m.circle(125, 125, 124, WHITE)


@art("clipImage.png", 250, 250, "round stencil of the profile picture (settings)")
def _clip_image(w, h):
    return m.circle(125, 125, 124, WHITE)


@art("Profile.png", 250, 250, "placeholder of a missing candidate or profile picture")
def _profile(w, h):
    return (m.rounded(0, 0, 249, 249, 0, (196, 210, 220)) + person(125, 150, 170, WHITE)
            + m.rounded(0, 0, 249, 249, 0, (0, 0, 0, 0), (170, 186, 198), 4))


@art("Coins.png", 48, 48, "Campaign Cash icon (tab bar, HUD, store prices)")
def _coins(w, h):
    return coin(24, 24, 21, w, h)


@art("CommonButton.png", 380, 84, "Start Now, Start, Select Candidate, Update Now")
def _common_button(w, h):
    return button(w, h, NAVY)


@art("Unselected.png", 320, 84, "Continue button of the state result")
def _unselected(w, h):
    return button(w, h, RED)


@art("SelectCandidate.png", 250, 250, "selection ring over the chosen candidate or friend")
def _select(w, h):
    ops = m.circle(125, 125, 116, (0, 0, 0, 0), GREEN, 14)
    ops += m.circle(200, 200, 34, GREEN, WHITE, 5)
    return ops + m.polyline([(184, 200), (196, 212), (218, 188)], WHITE, 8)


@art("CharacterBackGroung.png", 600, 500, "panel of the candidate grids, the friends list and the state result")
def _character_background(w, h):
    return panel(w, h, WHITE, (196, 204, 212), 24, None)


@art("Whitearrow.png", 26, 40, "row arrow of the games list and its Concede/Rematch button")
def _white_arrow(w, h):
    return chevron(12, 20, 12, 30, "right", WHITE, 6)


@art("arrow.png", 48, 64, "pull-to-refresh arrow of the games list")
def _arrow(w, h):
    return (m.rounded(19, 4, 29, 40, 4, (120, 128, 134))
            + m.polygon([(6, 36), (24, 60), (42, 36)], (120, 128, 134)))


@art("CreateGame.png", 320, 84, "Create Game button of the games list")
def _create_game(w, h):
    ops = button(w, h, RED)
    ops += m.circle(44, 40, 20, WHITE) + m.line(34, 40, 54, 40, RED, 5) + m.line(44, 30, 44, 50, RED, 5)
    return ops + m.text_at(180, 40, w, h, "Create Game", m.LATO_BLACK, 32, WHITE)


@art("on.png", 100, 52, "sound switch, on")
def _on(w, h):
    return m.rounded(2, 2, 97, 49, 23, GREEN, WHITE, 2) + m.circle(72, 26, 19, WHITE)


@art("off.png", 100, 52, "sound switch, off")
def _off(w, h):
    return m.rounded(2, 2, 97, 49, 23, (176, 182, 186), WHITE, 2) + m.circle(28, 26, 19, WHITE)


@art("popbutton.png", 480, 80, "voting offer buttons")
def _popbutton(w, h):
    return button(w, h, RED)


@art("Retry.png", 240, 80, "Retry button of the network notice")
def _retry(w, h):
    return button(w, h, RED, "Retry", 34)


@art("ButtonOk.png", 240, 80, "OK button of the password offer")
def _ok(w, h):
    return button(w, h, NAVY, "OK", 36)


def _dialog(w, h, title, body, icon):
    ops = panel(w, h, WHITE, (196, 204, 212), 26)
    ops += m.rounded(1, 1, w - 4, 84, 26, NAVY) + m.rounded(1, 50, w - 4, 84, 0, NAVY)
    ops += m.text_at(w / 2, 44, w, h, title, m.LATO_BLACK, 34, WHITE)
    ops += icon
    return ops + m.caption(40, 190, w - 80, body, m.LATO_BOLD, 26, INK)


@art("NetworkPopUp.png", 560, 400, "network failure notice (the Retry button sits at its bottom)")
def _network_popup(w, h):
    icon = []
    for r in (58, 40, 22):
        icon += ["-fill", "none", "-stroke", m.colour(NAVY), "-strokewidth", "7",
                 "-draw", "arc %d,%d %d,%d 225,315" % (280 - r, 160 - r, 280 + r, 160 + r)]
    icon += m.circle(280, 160, 6, NAVY) + m.line(238, 104, 322, 166, RED, 7)
    return _dialog(w, h, "No Network", "Caucora can't reach the game server. Check your connection, then tap Retry.", icon)


@art("PasswordPopup.png", 560, 420, "password offer (the OK button sits at its bottom)")
def _password_popup(w, h):
    icon = (m.rounded(252, 126, 308, 170, 8, NAVY)
            + ["-fill", "none", "-stroke", m.colour(NAVY), "-strokewidth", "7",
               "-draw", "arc 262,100 298,140 180,360"] + m.circle(280, 146, 6, WHITE))
    return _dialog(w, h, "Set a Password",
                   "Add a password to your account so that you can also sign in with your e-mail address.", icon)


@art("popback.png", 600, 640, "voting offer (three buttons in its lower half)")
def _popback(w, h):
    ops = panel(w, h, WHITE, (196, 204, 212), 26)
    ops += m.rounded(1, 1, w - 4, 92, 26, RED) + m.rounded(1, 50, w - 4, 92, 0, RED)
    ops += m.text_at(w / 2, 48, w, h, "Enjoying Caucora?", m.LATO_BLACK, 38, WHITE)
    for x in (230, 265, 300, 335, 370):
        ops += star(x, 130, 16, GOLD, (196, 134, 0), 1.5)
    return ops + m.caption(50, 160, w - 100, "Cast your vote for us with a rating in the store. It only takes a moment.",
                           m.LATO_BOLD, 26, INK)


@art("Icon-100.png", 100, 100, "app icon (shared posts, settings)")
def _icon(w, h):
    return m.rounded(0, 0, 99, 99, 22, NAVY) + emblem(50, 50, 40)


# ---------------------------------------------------------------- sign-up and forms

@art("SignUpLogo.png", 560, 400, "logo of the sign-up screen")
def _signup_logo(w, h):
    return (emblem(280, 150, 130) + wordmark(280, 318, w, h, 72)
            + m.text_at(280, 372, w, h, "DEMOCRATIC PRIMARY", m.LATO_BOLD, 30, WHITE, NAVY, 2))


@art("EmailButton.png", 480, 90, "sign up with e-mail")
def _email_button(w, h):
    ops = button(w, h, NAVY)
    ops += m.rounded(34, 26, 84, 62, 4, WHITE) + m.polyline([(34, 28), (59, 48), (84, 28)], NAVY, 4)
    return ops + m.text_at(270, 43, w, h, "Sign up with Email", m.LATO_BLACK, 32, WHITE)


@art("Facebook.png", 480, 90, "log in with Facebook")
def _facebook_button(w, h):
    ops = button(w, h, (59, 89, 152))
    ops += m.rounded(34, 22, 80, 66, 8, WHITE) + m.text_at(61, 50, w, h, "f", m.LATO_BLACK, 46, (59, 89, 152))
    return ops + m.text_at(275, 43, w, h, "Continue with Facebook", m.LATO_BLACK, 30, WHITE)


def _field(w, h, dropdown=False):
    ops = m.rounded(1, 1, w - 2, h - 2, 12, WHITE, (176, 186, 194), 2)
    if dropdown:
        ops += m.polygon([(w - 46, h / 2 - 6), (w - 22, h / 2 - 6), (w - 34, h / 2 + 8)], NAVY)
    return ops


@art("EditWhite.png", 500, 84, "e-mail and password boxes (nine-slice)")
def _edit_white(w, h):
    return _field(w, h)


@art("EditBoxField.png", 520, 72, "text boxes of the profile form")
def _edit_box(w, h):
    return _field(w, h)


@art("age_gender.png", 250, 72, "age box and gender button of the profile form")
def _age_gender(w, h):
    return _field(w, h)


@art("affilation.png", 520, 72, "political affiliation button of the profile form")
def _affiliation(w, h):
    return _field(w, h, True)


@art("underline.png", 200, 3, "underline of the password reset link (stretched)")
def _underline(w, h):
    return m.rounded(0, 0, 199, 2, 0, WHITE)


# ---------------------------------------------------------------- games list

# (shares Whitearrow.png, arrow.png, CreateGame.png above)

# ---------------------------------------------------------------- map, spinner, Super Tuesday

@art("MapBack.png", 666, 581, "map frame; the default map sits in it")
def _map_back(w, h):
    ops = m.rounded(1, 1, w - 2, h - 2, 26, (127, 167, 192), WHITE, 3)
    return ops + m.rounded(8, 8, w - 9, h - 9, 20, (0, 0, 0, 0), (255, 255, 255, 90), 2)


@art("TopFront.png", 240, 70, "player cards of the map's top bar (tinted)")
def _top_front(w, h):
    return m.rounded(1, 1, w - 2, h - 2, 16, WHITE, (220, 220, 220), 2)


@art("RemaningDelegateForGame.png", 104, 44, "delegates still to win in the game (top bar)")
def _remaining_game(w, h):
    return m.rounded(1, 1, w - 2, h - 2, 12, NAVY, WHITE, 2)


@art("RemainingDelegate.png", 180, 56, "delegates still open in the current state")
def _remaining(w, h):
    return m.rounded(1, 1, w - 2, h - 2, 14, NAVY, WHITE, 2)


@art("RemainigDelegateFront.png", 48, 48, "delegate icon on the remaining badge")
def _remaining_icon(w, h):
    return m.circle(24, 24, 22, RED, WHITE, 2) + person(24, 24, 30, WHITE)


@art("abbrevation.png", 110, 56, "code of the current state")
def _abbreviation(w, h):
    return m.rounded(1, 1, w - 2, h - 2, 14, RED, WHITE, 2)


@art("CurrentStaeScore.png", 100, 56, "players' delegates in the current state (tinted)")
def _state_score(w, h):
    return m.rounded(1, 1, w - 2, h - 2, 14, WHITE, (220, 220, 220), 2)


@art("BackToHome.png", 84, 84, "back to the games list from the map")
def _back_home(w, h):
    return m.circle(42, 43, 38, SHADE) + m.circle(42, 41, 38, NAVY, WHITE, 4) + house(42, 42, 40, WHITE)


SECTORS = [  # category, name, colour; sector c faces the pointer at rotation 72 * (c - 1)
    (1, "Foreign Policy", (0, 70, 140)),
    (2, "Geography", RED),
    (3, "State Trivia", NAVY),
    (4, "Candidates", (200, 40, 40)),
    (5, "US History", BRIGHT_BLUE),
]


@art("SpinnerFront.png", 260, 260, "category wheel; the sectors follow the rotation table")
def _spinner_front(w, h):
    cx = cy = 130
    r = 126
    ops = []
    for c, name, col in SECTORS:
        # clockwise angle from the top of the sector's middle, in the unrotated image
        mid = -72 * (c - 1)
        start, end = mid - 36, mid + 36
        pts = [(cx, cy)]
        for i in range(13):
            a = math.radians(start + (end - start) * i / 12 - 90)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        ops += m.polygon(pts, col, WHITE, 3)
    ops += m.circle(cx, cy, r, (0, 0, 0, 0), WHITE, 4)
    for c, name, col in SECTORS:  # words last: a turned text leaves its turn to later drawing
        mid = -72 * (c - 1)
        a = math.radians(mid - 90)
        tx, ty = cx + 82 * math.cos(a), cy + 82 * math.sin(a)
        angle = mid + (180 if 90 < (mid % 360) < 270 else 0)
        ops += m.rotated_text(tx, ty, w, h, angle, name, m.LATO_BLACK, 17 if len(name) > 10 else 19, WHITE)
    return ops


@art("SpinnerBack.png", 280, 280, "frame behind the wheel")
def _spinner_back(w, h):
    ops = m.circle(140, 143, 136, SHADE) + m.circle(140, 140, 136, DEEP_BLUE, WHITE, 4)
    for i in range(20):
        a = math.radians(i * 18)
        ops += m.circle(140 + 131 * math.cos(a), 140 + 131 * math.sin(a), 3, GOLD)
    return ops


@art("SpinnerButton.png", 96, 132, "spin button with the pointer on top")
def _spinner_button(w, h):
    ops = m.polygon([(48, 2), (66, 42), (30, 42)], RED, WHITE, 3)
    ops += m.circle(48, 66, 40, SHADE) + m.circle(48, 64, 40, RED, WHITE, 4)
    return ops + m.text_at(48, 64, w, h, "SPIN", m.LATO_BLACK, 24, WHITE)


@art("superTuesdayButtonBG.png", 560, 230, "Super Tuesday start panel")
def _super_tuesday_panel(w, h):
    return panel(w, h, NAVY, WHITE, 24) + stripes(20, 14, w - 22, 26, 2, RED, WHITE)


@art("timeButton.png", 240, 60, "Super Tuesday countdown box")
def _time_button(w, h):
    return m.rounded(1, 1, w - 2, h - 2, 14, (0, 30, 44), WHITE, 2)


@art("Score.png", 280, 100, "player cards of the state result (tinted)")
def _score(w, h):
    return m.rounded(1, 1, w - 2, h - 2, 18, WHITE, (220, 220, 220), 2)


# ---------------------------------------------------------------- question screen and HUD

@art("QuestionBG.png", 600, 240, "question card; also the splash error panel")
def _question_bg(w, h):
    return panel(w, h, NAVY, WHITE, 24) + stripes(24, 14, w - 26, 24, 2, RED, WHITE)


def _choice(w, h, fill):
    return button(w, h, fill)


@art("NormalQuestion.png", 560, 88, "answer choice")
def _normal(w, h):
    return _choice(w, h, BAR_BLUE)


@art("CorrectAnswer.png", 560, 88, "right answer; also the Get More Time button")
def _correct(w, h):
    return _choice(w, h, GREEN)


@art("WrongAnswer.png", 560, 88, "wrong answer")
def _wrong(w, h):
    return _choice(w, h, RED)


@art("Timer.png", 130, 140, "clock of the top bar (invisible) and of the time-up pop-up")
def _timer(w, h):
    return stopwatch(65, 78, 56, NAVY, WHITE, (0, 0, 0, 0)) + m.circle(65, 78, 46, (0, 0, 0, 0), BRIGHT_BLUE, 3)


@art("TimesUp.png", 420, 96, "time-up pop-up heading")
def _times_up(w, h):
    return m.text_at(210, 46, w, h, "TIME'S UP!", m.LATO_BLACK, 72, WHITE, RED, 8)


@art("LogoDemocraticTime.png", 300, 200, "edition logo of the time-up pop-up")
def _logo_time(w, h):
    return (emblem(150, 80, 74) + m.text_at(150, 178, w, h, "DEMOCRATIC PRIMARY", m.LATO_BLACK, 24,
                                            WHITE, NAVY, 3))


@art("50_50.png", 84, 84, "50/50 SuperPack")
def _fifty(w, h):
    return (m.circle(42, 42, 38, (0, 0, 0, 0), WHITE, 4)
            + m.text_at(42, 41, w, h, "50:50", m.LATO_BLACK, 22, WHITE))


@art("MoreTime.png", 84, 84, "more-time SuperPack")
def _more_time(w, h):
    return stopwatch(40, 48, 28, (0, 0, 0, 0), WHITE, WHITE) + m.text_at(66, 20, w, h, "+", m.LATO_BLACK, 30, WHITE)


@art("TwoChoice.png", 84, 84, "double-check SuperPack")
def _two_choice(w, h):
    return (m.polyline([(10, 42), (24, 58), (46, 30)], WHITE, 7)
            + m.polyline([(38, 52), (50, 66), (74, 36)], WHITE, 7))


@art("Skip.png", 84, 84, "skip SuperPack")
def _skip(w, h):
    return (m.polygon([(14, 20), (42, 42), (14, 64)], WHITE) + m.polygon([(40, 20), (68, 42), (40, 64)], WHITE)
            + m.rounded(68, 20, 75, 64, 1, WHITE))


@art("PowerLeft.png", 44, 44, "SuperPack count badge (tinted)")
def _power_left(w, h):
    return m.circle(22, 22, 20, WHITE, (230, 230, 230), 2)


# ---------------------------------------------------------------- lobby, settings, statistics, store, help

art("home.png", 60, 60, "games tab")(lambda w, h: house(30, 32, 48, WHITE))
art("setting.png", 60, 60, "settings tab")(lambda w, h: gear(30, 30, 50, WHITE, (1, 47, 66)))
art("stats.png", 60, 60, "statistics tab")(lambda w, h: bars(30, 30, 48, WHITE))
art("shop.png", 60, 60, "store tab")(lambda w, h: bag(30, 30, 48, WHITE))

CATEGORY_ICONS = {
    1: ("Foreign Policy", (0, 70, 140), lambda: globe(30, 30, 36, WHITE)),
    2: ("Geography", RED, lambda: pin(30, 31, 38, WHITE, RED)),
    3: ("State Trivia", NAVY, lambda: star(30, 31, 19, WHITE)),
    4: ("Candidates", (200, 40, 40), lambda: person(30, 32, 34, WHITE)),
    5: ("US History", BRIGHT_BLUE, lambda: columns(30, 31, 34, WHITE)),
}
for _number, (_name, _colour, _glyph) in CATEGORY_ICONS.items():
    art("category%d.png" % _number, 60, 60, "statistics row icon of category %d (%s)" % (_number, _name))(
        lambda w, h, c=_colour, g=_glyph: m.circle(30, 30, 29, c) + g())


@art("facebook.png", 48, 48, "Facebook row of the settings (tinted)")
def _fb_icon(w, h):
    return m.rounded(3, 3, 44, 44, 9, (0, 0, 0, 0), WHITE, 4) + m.text_at(26, 27, w, h, "f", m.LATO_BLACK, 34, WHITE)


@art("tweet.png", 48, 48, "Twitter row of the settings (tinted)")
def _tweet_icon(w, h):
    return (m.rounded(4, 6, 44, 34, 10, WHITE) + m.polygon([(12, 32), (10, 44), (24, 33)], WHITE)
            + m.line(12, 16, 36, 16, NAVY, 3) + m.line(12, 24, 30, 24, NAVY, 3))


@art("baseArrow.png", 22, 36, "help rows of the settings")
def _base_arrow(w, h):
    return chevron(10, 18, 10, 26, "right", (120, 128, 134), 5)


def _store_power(glyph_ops):
    ops = m.circle(60, 63, 56, SHADE) + m.circle(60, 60, 56, NAVY, WHITE, 4)
    ops += m.circle(60, 60, 48, (0, 0, 0, 0), BRIGHT_BLUE, 3)
    return ops + ["("] + ["-size", "84x84", "xc:none"] + glyph_ops + [")", "-geometry", "+18+18", "-composite"]


art("power1.png", 120, 120, "store: buy a 50/50 SuperPack")(lambda w, h: _store_power(_fifty(84, 84)))
art("power2.png", 120, 120, "store: buy a more-time SuperPack")(lambda w, h: _store_power(_more_time(84, 84)))
art("power3.png", 120, 120, "store: buy a double-check SuperPack")(lambda w, h: _store_power(_two_choice(84, 84)))
art("power4.png", 120, 120, "store: buy a skip SuperPack")(lambda w, h: _store_power(_skip(84, 84)))


@art("powerback.png", 600, 300, "store panel holding the four SuperPacks")
def _powerback(w, h):
    return panel(w, h, WHITE, (196, 204, 212), 24, None)


@art("powerleft.png", 110, 46, "store count badge; also the size of the price holder")
def _powerleft_store(w, h):
    return m.rounded(1, 1, w - 2, h - 2, 22, NAVY, WHITE, 2)


@art("AboutLogo.png", 420, 260, "logo of the About page")
def _about_logo(w, h):
    return (emblem(210, 96, 90) + wordmark(210, 216, w, h, 58))


@art("MakerLogo.png", 320, 110, "maker's logo of the About page")
def _maker_logo(w, h):
    ops = m.rounded(1, 1, w - 2, h - 2, 18, NAVY, WHITE, 3)
    ops += star(56, 55, 30, RED, WHITE, 2)
    return ops + m.text_at(196, 40, w, h, "CAUCORA", m.LATO_BLACK, 34, WHITE) + \
        m.text_at(196, 76, w, h, "STUDIO", m.LATO_BOLD, 24, (190, 210, 222))


for _page in range(1, 5):
    def _tile(w, h, current=_page):
        ops = []
        for i in range(4):
            cx = 18 + i * 28
            ops += m.circle(cx, 12, 9, RED if i + 1 == current else (255, 255, 255, 0), NAVY if i + 1 != current else RED, 2.5)
        return ops
    art("tile%d.png" % _page, 120, 24, "how-to-play page indicator, page %d" % _page)(_tile)


# ---------------------------------------------------------------- game won

@art("wonLogo.png", 300, 300, "rosette of the won nomination")
def _won_logo(w, h):
    ops = m.polygon([(110, 200), (80, 296), (112, 276), (130, 300), (150, 210)], RED)
    ops += m.polygon([(190, 200), (220, 296), (188, 276), (170, 300), (150, 210)], BRIGHT_BLUE)
    ops += m.polygon(star_points(150, 128, 126, 104, 24, -90), GOLD, WHITE, 3)
    ops += m.circle(150, 128, 94, NAVY, WHITE, 4)
    ops += star(150, 92, 30, WHITE)
    ops += m.text_at(150, 150, w, h, "NOMINEE", m.LATO_BLACK, 34, WHITE)
    return ops + m.text_at(150, 186, w, h, "DEMOCRATIC", m.LATO_BOLD, 18, (190, 210, 222))


@art("scoreBack.png", 600, 240, "Super Tuesday score board: rows you / opponent, columns delegates / time")
def _score_back(w, h):
    ops = panel(w, h, NAVY, WHITE, 20)
    ops += m.rounded(200, 8, 398, 228, 0, (0, 62, 84)) + m.line(14, 80, w - 16, 80, (255, 255, 255, 120), 2)
    ops += m.line(14, 158, w - 16, 158, (255, 255, 255, 120), 2)
    ops += m.text_at(300, 42, w, h, "Delegates", m.LATO_BLACK, 26, WHITE)
    ops += m.text_at(500, 42, w, h, "Time", m.LATO_BLACK, 26, WHITE)
    ops += m.text_at(100, 120, w, h, "You", m.LATO_BLACK, 28, (140, 200, 255))
    return ops + m.text_at(100, 198, w, h, "Opponent", m.LATO_BLACK, 26, (255, 140, 130))


CONFETTI_FRAMES = 14
CONFETTI_SIZE = (480, 360)


def confetti(frame):
    """Frame 1..14 of falling confetti; each piece falls one frame height per loop."""
    w, h = CONFETTI_SIZE
    colours = [RED, WHITE, BRIGHT_BLUE, GOLD, (0, 70, 140), (255, 120, 110)]
    ops = []
    seed = 7
    for piece in range(70):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        x0 = seed % w
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        y0 = seed % h
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        spin = seed % 360
        t = (frame - 1) / CONFETTI_FRAMES
        y = (y0 + t * h) % h
        x = x0 + 10 * math.sin(2 * math.pi * (t + piece / 7.0))
        a = math.radians(spin + 360 * t * (1 if piece % 2 else -1))
        lw, lh = 9, 4 + 3 * abs(math.cos(a * 2))
        corners = [(-lw / 2, -lh / 2), (lw / 2, -lh / 2), (lw / 2, lh / 2), (-lw / 2, lh / 2)]
        pts = [(x + cx * math.cos(a) - cy * math.sin(a), y + cx * math.sin(a) + cy * math.cos(a)) for cx, cy in corners]
        ops += m.polygon(pts, colours[piece % len(colours)])
    return ops


# ---------------------------------------------------------------- files (not in sheets)

FILES = {}


def file_art(name, w, h, use):
    def register(draw):
        FILES[name] = (w, h, draw, use)
        return draw
    return register


@file_art("LOGO.png", 520, 300, "watermark of the question screen, games list header and panels")
def _logo(w, h):
    return (emblem(260, 112, 104) + wordmark(260, 250, w, h, 64)
            + m.text_at(260, 290, w, h, "DEMOCRATIC PRIMARY", m.LATO_BOLD, 22, NAVY))


@file_art("TutorialBack.png", 560, 360, "card of the tutorial hints")
def _tutorial_back(w, h):
    ops = panel(w, h, NAVY, WHITE, 26) + stripes(24, 16, w - 26, 28, 2, RED, WHITE)
    return ops + m.text_at(w - 90, h - 34, w, h, "tap to go on", m.LATO_BOLD, 18, (160, 190, 206))


@file_art("CircularIndicatorBg.png", 120, 120, "backing of the busy indicator")
def _indicator_bg(w, h):
    return m.rounded(2, 2, 117, 117, 24, (0, 30, 44, 210), (255, 255, 255, 160), 2)


@file_art("CirclularIndicator.png", 80, 80, "busy indicator (turned by the screens)")
def _indicator(w, h):
    ops = []
    for i in range(12):
        a = math.radians(i * 30 - 90)
        alpha = int(40 + 215 * i / 11)
        ops += m.line(40 + 22 * math.cos(a), 40 + 22 * math.sin(a), 40 + 36 * math.cos(a), 40 + 36 * math.sin(a),
                      (255, 255, 255, alpha), 6)
    return ops


@file_art("wonWon.png", 1320, 1320, "rays turning behind the game-won screen")
def _rays(w, h):
    ops = ["-fill", m.colour((170, 176, 182)), "-draw", "rectangle 0,0 %d,%d" % (w, h)]
    c = w / 2
    for i in range(16):
        a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 11.25)
        ops += m.polygon([(c, c), (c + 1000 * math.cos(a0), c + 1000 * math.sin(a0)),
                          (c + 1000 * math.cos(a1), c + 1000 * math.sin(a1))], (196, 202, 208))
    return ops


# ---------------------------------------------------------------- per device class

CLASSES = {  # class folder suffix: design size
    "iPad": (768, 1024),
    "iPhoneHD": (640, 960),
    "iPhone": (640, 1136),
}
BACKGROUND_FOLDERS = {"iPad": "iPadBg", "iPhoneHD": "iPhoneHDBg", "iPhone": "iPhone5sBg"}


def bottom_image(w, h):
    return (m.rounded(0, 0, w - 1, h - 1, 0, (0, 30, 44)) + m.rounded(0, 0, w - 1, 3, 0, BRIGHT_BLUE))


def bottom_size(design):
    return design[0], 120 if design[0] > 700 else 110


def line_image(w, h):
    return m.rounded(0, 0, w - 1, h - 1, 0, LIGHT_GREY)


def splash(w, h):
    ops = m.vertical_gradient(w, h, DEEP_BLUE, NAVY)
    for i in range(26):
        x = (i * 173) % w
        y = (i * 97) % int(h * 0.55)
        ops += star(x, y, 6 + (i % 3) * 3, (255, 255, 255, 60 + (i % 4) * 30))
    ops += emblem(w / 2, h * 0.34, w * 0.26)
    ops += wordmark(w / 2, h * 0.56, w, h, int(w * 0.14))
    ops += m.text_at(w / 2, h * 0.63, w, h, "DEMOCRATIC PRIMARY", m.LATO_BOLD, int(w * 0.05), (190, 210, 222))
    ops += m.text_at(w / 2, h * 0.67, w, h, "The race for the nomination", m.LATO_BOLD, int(w * 0.035),
                     (150, 180, 200))
    return ops + stripes(0, h * 0.93, w, h, 5)


INTRO_PAGES = [
    ("Run for the Nomination",
     "Pick your candidate and challenge a friend or a random opponent. Answer trivia in five "
     "categories to win delegates.", "emblem"),
    ("Full Primary",
     "Spin the wheel for a category and answer. A right answer wins the state's delegates and "
     "keeps your turn; a wrong one passes it. Hold half of all delegates to win.", "wheel"),
    ("Super Tuesday",
     "One timed run: 25 questions in 12 minutes, five from each category. More correct answers "
     "win; a tie goes to the faster player.", "clock"),
    ("SuperPacks",
     "50/50 removes two wrong answers, More Time adds 30 seconds, Double Check gives a second "
     "guess and Skip brings a new question. Get more with Campaign Cash.", "packs"),
]


def intro(page):
    title, body, picture = INTRO_PAGES[page - 1]

    def draw(w, h):
        ops = m.vertical_gradient(w, h, (250, 251, 252), (228, 233, 237))
        cx, cy = w / 2, h * 0.36
        ops += m.text_at(w / 2, h * 0.14, w, h, "%d / 4" % page, m.LATO_BOLD, int(w * 0.035), GREY)
        if picture == "emblem":
            ops += emblem(cx, cy, w * 0.22)
        elif picture == "wheel":
            ops += m.circle(cx, cy, w * 0.22, DEEP_BLUE, WHITE, 6)
            for c, _, col in SECTORS:
                mid = -72 * (c - 1)
                pts = [(cx, cy)] + [(cx + w * 0.2 * math.cos(math.radians(mid - 36 + 6 * i - 90)),
                                     cy + w * 0.2 * math.sin(math.radians(mid - 36 + 6 * i - 90)))
                                    for i in range(13)]
                ops += m.polygon(pts, col, WHITE, 3)
            ops += m.circle(cx, cy, w * 0.05, RED, WHITE, 4)
        elif picture == "clock":
            ops += stopwatch(cx, cy + w * 0.03, w * 0.19, NAVY, WHITE, WHITE)
            ops += m.circle(cx, cy + w * 0.03, w * 0.215, (0, 0, 0, 0), RED, 6)
        else:
            for i, glyph in enumerate((_fifty, _more_time, _two_choice, _skip)):
                x = w * (0.2 + 0.2 * i)
                ops += m.circle(x, cy, w * 0.08, NAVY, WHITE, 4)
                ops += ["(", "-size", "84x84", "xc:none"] + glyph(84, 84) + [")", "-geometry",
                        "+%d+%d" % (x - 42, cy - 42), "-composite"]
        ops += m.text_at(w / 2, h * 0.61, w, h, title, m.LATO_BLACK, int(w * 0.075), NAVY)
        return ops + m.caption(int(w * 0.1), int(h * 0.66), int(w * 0.8), body, m.LATO_BOLD, int(w * 0.042), INK)
    return draw
