"""Builds the whole assets folder (except the font links) and its manifest.

    make_assets.py --root REPO            regenerate REPO/assets and REPO/tools/assets-manifest.md
    make_assets.py --root REPO --check    build elsewhere and report any difference
"""

import argparse
import concurrent.futures
import filecmp
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import magick  # noqa: E402
import manifest  # noqa: E402
import sheets  # noqa: E402
import sounds  # noqa: E402
import ui_art  # noqa: E402
import usmap  # noqa: E402

GENERATED = ["Common_Resources", "Democratic_Resources", "Resources", "Sounds"]
COMMON = "Common_Resources/Common"
EDITION = "Democratic_Resources"

# Which sheet holds which pictures; every sheet is loaded at start-up except "Animation",
# which the game-won screen loads. Folders are relative to the assets folder.
SHEETS = {
    "CommomAll": (COMMON, [
        "Back.png", "CloseImage.png", "clip.png", "clipImage.png", "Profile.png", "Coins.png",
        "CommonButton.png", "Unselected.png", "SelectCandidate.png", "CharacterBackGroung.png",
        "popbutton.png", "Retry.png", "ButtonOk.png", "NetworkPopUp.png", "PasswordPopup.png",
        "popback.png", "Icon-100.png"]),
    "signup": (EDITION, [
        "SignUpLogo.png", "EmailButton.png", "Facebook.png", "EditWhite.png", "EditBoxField.png",
        "age_gender.png", "affilation.png", "underline.png"]),
    "homescreenindividual": (COMMON, ["CreateGame.png", "arrow.png", "Whitearrow.png"]),
    "COMMON_MAP_SCENE": (COMMON, [
        "MapBack.png", "DefaultMap.png", "TopFront.png", "RemaningDelegateForGame.png",
        "RemainingDelegate.png", "RemainigDelegateFront.png", "abbrevation.png",
        "CurrentStaeScore.png", "BackToHome.png", "SpinnerBack.png", "SpinnerFront.png",
        "SpinnerButton.png", "superTuesdayButtonBG.png", "timeButton.png", "Score.png",
        "QuestionBG.png", "NormalQuestion.png", "CorrectAnswer.png", "WrongAnswer.png",
        "Timer.png", "TimesUp.png", "LogoDemocraticTime.png", "50_50.png", "MoreTime.png",
        "TwoChoice.png", "Skip.png", "PowerLeft.png"]),
    "MenuScene": (COMMON, [
        "home.png", "setting.png", "stats.png", "shop.png", "AboutLogo.png", "MakerLogo.png",
        "category1.png", "category2.png", "category3.png", "category4.png", "category5.png",
        "on.png", "off.png", "facebook.png", "tweet.png", "baseArrow.png", "power1.png",
        "power2.png", "power3.png", "power4.png", "powerback.png", "powerleft.png",
        "tile1.png", "tile2.png", "tile3.png", "tile4.png"]),
    "Animation": (COMMON, ["wonLogo.png", "scoreBack.png"]
                  + ["Confetti_DP%d.png" % i for i in range(1, ui_art.CONFETTI_FRAMES + 1)]),
}
# The SuperPack bar names its pictures by the SuperPack id.
ALIASES = {"COMMON_MAP_SCENE": {"101": "50_50.png", "102": "MoreTime.png", "103": "TwoChoice.png",
                                "104": "Skip.png"}}
# Pictures the screens may load as a frame or as a file: they exist both ways.
ALSO_FILES = {
    COMMON: ["Retry.png", "ButtonOk.png", "NetworkPopUp.png", "PasswordPopup.png", "popback.png",
             "popbutton.png", "Icon-100.png", "Unselected.png", "Timer.png", "TimesUp.png",
             "MoreTime.png", "PowerLeft.png", "QuestionBG.png", "power1.png", "power2.png",
             "power3.png", "power4.png", "powerback.png", "powerleft.png", "EmailButton.png",
             "Facebook.png", "underline.png", "EditWhite.png", "EditBoxField.png",
             "age_gender.png", "affilation.png"],
    EDITION: ["SignUpLogo.png", "LogoDemocraticTime.png"],
}
FILE_HOMES = {"LOGO.png": EDITION}
PER_CLASS_SHEET = "COMMON_IN_ALL_SCENE"


def parallel(jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        for future in [pool.submit(*job) for job in jobs]:
            future.result()


def build(out, work):
    rows = manifest.Rows()
    for folder in [COMMON, EDITION, "Resources", "Sounds", "Common_Resources/bigstatesImages"]:
        os.makedirs(os.path.join(out, folder), exist_ok=True)

    # ---- the map
    states = usmap.layout()
    problems = usmap.check(states)
    if problems:
        raise SystemExit("make-assets: " + "; ".join(problems))
    default_map = os.path.join(work, "DefaultMap.png")
    overlays, codes = {}, {}

    def overlay(s):
        overlays[s.code] = usmap.state_overlay(work, s)

    def code(s):
        codes[s.code] = usmap.code_overlay(work, s)

    def big(s):
        usmap.big_picture(os.path.join(out, "Common_Resources/bigstatesImages", "big%s.png" % s.code), s)

    jobs = [(usmap.default_map, default_map, states)]
    jobs += [(overlay, s) for s in states] + [(code, s) for s in states] + [(big, s) for s in states]

    # ---- pictures of the sheets
    frame_paths = {"DefaultMap.png": default_map}

    def draw(name, w, h, fn):
        path = os.path.join(work, name)
        magick.render(path, w, h, fn(w, h))
        frame_paths[name] = path

    for name, (w, h, fn, _) in ui_art.ART.items():
        jobs.append((draw, name, w, h, fn))
    cw, ch = ui_art.CONFETTI_SIZE
    for i in range(1, ui_art.CONFETTI_FRAMES + 1):
        jobs.append((draw, "Confetti_DP%d.png" % i, cw, ch, lambda w, h, i=i: ui_art.confetti(i)))

    # ---- files
    def draw_file(folder, name, w, h, fn):
        magick.render(os.path.join(out, folder, name), w, h, fn(w, h))

    for name, (w, h, fn, _) in ui_art.FILES.items():
        jobs.append((draw_file, FILE_HOMES.get(name, COMMON), name, w, h, fn))

    # ---- device classes
    class_frames = {}
    for cls, design in ui_art.CLASSES.items():
        bg = ui_art.BACKGROUND_FOLDERS[cls]
        for folder in ("Common_Resources/" + cls, "Common_Resources/" + bg, EDITION + "/" + bg):
            os.makedirs(os.path.join(out, folder), exist_ok=True)
        bw, bh = ui_art.bottom_size(design)
        class_frames[cls] = {}
        for name, (w, h, fn) in {"BottomImage.png": (bw, bh, ui_art.bottom_image),
                                 "Line.png": (design[0], 2, ui_art.line_image)}.items():
            path = os.path.join(work, cls + "-" + name)
            class_frames[cls][name] = path
            jobs.append((magick.render, path, w, h, fn(w, h)))
        jobs.append((draw_file, EDITION + "/" + bg, "Splash_Screen.png", design[0], design[1], ui_art.splash))
        for page in range(1, 5):
            jobs.append((draw_file, "Common_Resources/" + bg, "intro%d.png" % page, design[0], design[1],
                         ui_art.intro(page)))

    # ---- sounds
    jobs += [(sounds.make, name, os.path.join(out, "Sounds")) for name in sounds.SOUNDS]
    parallel(jobs)

    # ---- sheets
    uses = {name: use for name, (_, _, _, use) in ui_art.ART.items()}
    uses["DefaultMap.png"] = "uncoloured map, the size of every state overlay (666 x 581)"
    for i in range(1, ui_art.CONFETTI_FRAMES + 1):
        uses["Confetti_DP%d.png" % i] = "confetti animation frame %d of %d" % (i, ui_art.CONFETTI_FRAMES)

    def add_sheet(base, folder, frames, aliases=None, frame_use=None):
        size = sheets.build(base, frames, os.path.join(out, folder), aliases)
        plist = folder + "/" + base + ".plist"
        rows.add(base + ".plist", "sheet", plist, size, "sprite sheet (texture %s.png)" % base)
        for f in frames:
            rows.add(f.name, "frame", plist, f.source_size, frame_use(f) if frame_use else uses[f.name])
        for alias, target in (aliases or {}).items():
            f = next(f for f in frames if f.name == target)
            rows.add(alias, "frame", plist, f.source_size, "SuperPack bar picture %s (same as %s)" % (alias, target))

    for base, (folder, names) in SHEETS.items():
        add_sheet(base, folder, [sheets.Frame(n, frame_paths[n]) for n in names], ALIASES.get(base))

    by_code = {s.code: s for s in states}
    add_sheet("STATESIMAGES", COMMON,
              [sheets.Frame("state%s.png" % c, p, (usmap.MAP_W, usmap.MAP_H), box[:2]) for c, (p, box) in overlays.items()],
              frame_use=lambda f: "overlay of %s (tinted by result)" % by_code[f.name[5:7]].name)
    add_sheet("ABREVATIONIMAGES", COMMON,
              [sheets.Frame("%stxt.png" % c, p, (usmap.MAP_W, usmap.MAP_H), box[:2]) for c, (p, box) in codes.items()],
              frame_use=lambda f: "code text of %s over its overlay" % by_code[f.name[:2]].name)
    for cls, frames in class_frames.items():
        add_sheet(PER_CLASS_SHEET, "Common_Resources/" + cls, [sheets.Frame(n, p) for n, p in frames.items()],
                  frame_use=lambda f: {"BottomImage.png": "tab bar and SuperPack bar (screen width)",
                                       "Line.png": "row separator (screen width)"}[f.name])

    # ---- files: copies of frames, and the rest
    for folder, names in ALSO_FILES.items():
        for name in names:
            shutil.copyfile(frame_paths[name], os.path.join(out, folder, name))
            rows.add(name, "file", folder + "/" + name, magick.png_size(frame_paths[name]),
                     uses[name] + " (also a frame)")
    for name, (w, h, _, use) in ui_art.FILES.items():
        folder = FILE_HOMES.get(name, COMMON)
        rows.add(name, "file", folder + "/" + name, (w, h), use)
    for cls, design in ui_art.CLASSES.items():
        bg = ui_art.BACKGROUND_FOLDERS[cls]
        rows.add("Splash_Screen.png", "file", "%s/%s/Splash_Screen.png" % (EDITION, bg), design, "splash screen")
        for page in range(1, 5):
            rows.add("intro%d.png" % page, "file", "Common_Resources/%s/intro%d.png" % (bg, page), design,
                     "how-to-play page %d" % page)
    for s in states:
        path = "Common_Resources/bigstatesImages/big%s.png" % s.code
        rows.add("big%s.png" % s.code, "file", path, magick.png_size(os.path.join(out, path)),
                 "enlarged %s (map, state result)" % s.name)

    usmap.positions_plist(os.path.join(out, "Resources", "stateImages.plist"), states)
    rows.add("stateImages.plist", "plist", "Resources/stateImages.plist", None,
             "centre of each state in the 666 x 581 map frame, keys \"State\" + code")
    for name, (use, _) in sounds.SOUNDS.items():
        rows.add(name, "sound", "Sounds/" + name, None, use)
    for font in ("Lato-Black.ttf", "Lato-Bold.ttf", "OpenSans-Regular.ttf"):
        rows.add(font, "font", "Font/" + font, None, "link to the Debian font package's file")
    return rows, states


def same_tree(a, b):
    differences = []
    for folder, _, files in os.walk(a):
        for f in files:
            pa = os.path.join(folder, f)
            pb = os.path.join(b, os.path.relpath(pa, a))
            if not os.path.exists(pb) or not filecmp.cmp(pa, pb, shallow=False):
                differences.append(os.path.relpath(pa, a))
    for folder, _, files in os.walk(b):
        for f in files:
            pb = os.path.join(folder, f)
            if not os.path.exists(os.path.join(a, os.path.relpath(pb, b))):
                differences.append(os.path.relpath(pb, b))
    return sorted(set(differences))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    assets = os.path.join(args.root, "assets")
    manifest_path = os.path.join(args.root, "tools", "assets-manifest.md")

    with tempfile.TemporaryDirectory() as temp:
        out, work = os.path.join(temp, "assets"), os.path.join(temp, "work")
        os.makedirs(out)
        os.makedirs(work)
        rows, states = build(out, work)
        text = manifest.render(rows, states)
        if args.check:
            differences = []
            for top in GENERATED:
                differences += [top + "/" + d for d in same_tree(os.path.join(out, top), os.path.join(assets, top))]
            with open(manifest_path, encoding="utf-8") as f:
                if f.read() != text:
                    differences.append("tools/assets-manifest.md")
            for d in differences:
                print("differs: " + d)
            print("make-assets: %s" % ("up to date" if not differences else "%d files differ" % len(differences)))
            return 1 if differences else 0
        for top in GENERATED:
            shutil.rmtree(os.path.join(assets, top), ignore_errors=True)
            shutil.copytree(os.path.join(out, top), os.path.join(assets, top))
        with open(manifest_path, "w", encoding="utf-8") as f:
            f.write(text)
    print("make-assets: wrote %s and %s" % (assets, manifest_path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
