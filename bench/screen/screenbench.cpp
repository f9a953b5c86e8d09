// Key to screen: how long a key takes from the keyboard to the screen, for Corvane, the bare Qt editor
// and each peer editor installed, on the X server that DISPLAY names (a virtual one: ./dev.sh bench
// screen starts it). Each program is started on a page of the bench's and left alone: a key goes in
// through XTest as the keyboard's would, and the time is taken until the X server reports the
// program's window damaged, its frame drawn. Nothing of the programs is changed or looked into.
//   bench_screen CORVANE BARE   the two programs to start; peers are found on the PATH
// SCREEN_CASES, when set, keeps only the cases whose names hold it, and SCREEN_PROGRAMS the programs
// whose names hold any of its words.
#include "../pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int KeysACase = 200;
// Keys typed first and not counted: the program's first paint of a line, its caches.
constexpr int WarmUpKeys = 5;
// Keys that a program may leave undrawn before it is given up.
constexpr int GiveUpAfter = 10;
// A program is taken to be done with a key once its window has not changed for this long; Corvane's
// status bar follows a key within 25 ms, in a frame of its own.
constexpr double QuietMs = 40;
// The longest a key waits for the window to be still: a program that animates something (a blinking
// or pulsing part) is never still for long.
constexpr double MostQuietWaitMs = 300;

double nowMs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The X server, through Xlib with the XTest and DAMAGE extensions.
class XServer
{
public:
    bool open()
    {
        // A window that went with its program takes its damage object along: what is asked of either
        // afterwards fails, and is no fault of the bench's.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        m_display = XOpenDisplay(nullptr);
        int error = 0;
        int major = 0;
        int minor = 0;
        int opcode = 0;
        return m_display && XDamageQueryExtension(m_display, &m_damageEvent, &error)
            && XTestQueryExtension(m_display, &opcode, &error, &major, &minor);
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // The screen's size, as "WIDTHxHEIGHT+0+0": a window's geometry that fills it.
    QString wholeScreen() const
    {
        const int screen = DefaultScreen(m_display);
        return QStringLiteral("%1x%2+0+0")
            .arg(DisplayWidth(m_display, screen))
            .arg(DisplayHeight(m_display, screen));
    }

    // The largest mapped top-level window of the process.
    Window windowOf(qint64 pid)
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        Window root = DefaultRootWindow(m_display);
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        long largest = 0;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                    &items, &after, &data)
                    != Success
                || !data)
                continue;
            const long windowPid = items == 1 ? *reinterpret_cast<long *>(data) : -1;
            XFree(data);
            XWindowAttributes attributes {};
            if (windowPid != pid || !XGetWindowAttributes(m_display, children[i], &attributes)
                || attributes.map_state != IsViewable)
                continue;
            const long area = long(attributes.width) * attributes.height;
            if (area > largest) {
                largest = area;
                found = children[i];
            }
        }
        XFree(children);
        return found;
    }

    void watch(Window window)
    {
        forget();
        watchTree(window);
        XRaiseWindow(m_display, window);
        XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
    }

    // Forgets what damage there was: the next report is of what is drawn from now on.
    void clearDamage()
    {
        for (Damage damage : m_damage)
            XDamageSubtract(m_display, damage, None, None);
        XSync(m_display, False);
        drain();
    }

    // The time the window was next reported damaged, if within timeoutMs.
    std::optional<double> nextDamage(double timeoutMs)
    {
        const double until = nowMs() + timeoutMs;
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == m_damageEvent + XDamageNotify)
                    return nowMs();
            }
            const double left = until - nowMs();
            if (left <= 0)
                return std::nullopt;
            pollfd fd { ConnectionNumber(m_display), POLLIN, 0 };
            poll(&fd, 1, std::max(1, int(left)));
        }
    }

    // Waits until the window has not changed for quietMs, at most maxMs.
    void waitQuiet(double quietMs, double maxMs)
    {
        const double until = nowMs() + maxMs;
        while (nowMs() < until) {
            clearDamage();
            if (!nextDamage(quietMs))
                return;
        }
    }

    void key(KeySym symbol, bool press)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, symbol), press, CurrentTime);
        XFlush(m_display);
    }
    void click(KeySym symbol, std::optional<KeySym> modifier = {})
    {
        if (modifier)
            key(*modifier, true);
        key(symbol, true);
        key(symbol, false);
        if (modifier)
            key(*modifier, false);
    }

    // One key's time from its press to the window's damage, in milliseconds; none if nothing was drawn
    // within a second.
    std::optional<double> timeKey(KeySym symbol)
    {
        clearDamage();
        const double pressed = nowMs();
        key(symbol, true);
        const std::optional<double> drawn = nextDamage(1000);
        key(symbol, false);
        waitQuiet(QuietMs, MostQuietWaitMs);
        if (!drawn)
            return std::nullopt;
        return *drawn - pressed;
    }

    void forget()
    {
        for (Damage damage : m_damage)
            XDamageDestroy(m_display, damage);
        m_damage.clear();
        XSync(m_display, False);
    }

private:
    void watchTree(Window window)
    {
        m_damage.push_back(XDamageCreate(m_display, window, XDamageReportNonEmpty));
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i)
            watchTree(children[i]);
        XFree(children);
    }

    void drain()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    Display *m_display = nullptr;
    int m_damageEvent = 0;
    // The window's and those of the windows inside it: a program may draw part of itself in a window
    // of its own (the browser engine's view does).
    std::vector<Damage> m_damage;
};

// A program measured: how it is started on a page file.
struct Program
{
    QString name;
    std::function<void(QProcess &, PageKind, int room, const QString &file)> setUp;
    bool hasPreview = false;
};

struct Case
{
    const char *name;
    PageKind page;
    KeySym caret; // with Ctrl: Home or End
    KeySym key;
    bool whilePreviewRenders = false;
};

// Room on each page for what its cases type: 200 keys each, a line break counting two bytes.
constexpr int Room = 1000;

const std::vector<Case> &cases()
{
    static const std::vector<Case> table = {
        { "Short lines, a key at the start", PageKind::ShortLines, XK_Home, XK_x },
        { "Short lines, a key at the end", PageKind::ShortLines, XK_End, XK_x },
        { "Short lines, BackSpace at the end", PageKind::ShortLines, XK_End, XK_BackSpace },
        { "Short lines, Enter at the end", PageKind::ShortLines, XK_End, XK_Return },
        { "The end of an 8000-character line", PageKind::LongLines, XK_End, XK_x },
        { "A key while the preview renders", PageKind::Paragraphs, XK_End, XK_x, true },
    };
    return table;
}

struct Figures
{
    double median = 0;
    double p95 = 0;
    int missed = 0;
};

Figures figures(std::vector<double> values, int missed)
{
    Figures out;
    out.missed = missed;
    if (values.empty())
        return out;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    out.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    out.p95 = values[std::min(n - 1, size_t(double(n) * 0.95))];
    return out;
}

// Runs the cases of one page on a program: started on the page, its window found and focused, each
// case's keys timed; then the program is ended.
// Whether a name holds what the environment variable asks for, if it asks.
bool chosen(const char *variable, const QString &name)
{
    const QString wanted = qEnvironmentVariable(variable);
    return wanted.isEmpty() || name.contains(wanted, Qt::CaseInsensitive);
}

// Whether a program's name holds any of the words SCREEN_PROGRAMS lists, if it lists any: several
// programs are compared in one run ("corvane geany").
bool programChosen(const QString &name)
{
    const QStringList words
        = qEnvironmentVariable("SCREEN_PROGRAMS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() || std::any_of(words.begin(), words.end(), [&name](const QString &word) {
        return name.contains(word, Qt::CaseInsensitive);
    });
}

void runPage(XServer &screen, const Program &program, PageKind page, const QString &file,
    std::map<std::pair<QString, QString>, Figures> &results)
{
    std::vector<const Case *> wanted;
    for (const Case &c : cases()) {
        if (c.page == page && (!c.whilePreviewRenders || program.hasPreview)
            && chosen("SCREEN_CASES", QString::fromLatin1(c.name)))
            wanted.push_back(&c);
    }
    if (wanted.empty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    program.setUp(process, page, Room, file);
    process.start();
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(program.name));
        return;
    }
    Window window = 0;
    const double until = nowMs() + 30000;
    while (!window && nowMs() < until) {
        window = screen.windowOf(process.processId());
        if (!window)
            QProcess().waitForFinished(100);
    }
    if (!window) {
        std::fprintf(stderr, "%s showed no window\n", qPrintable(program.name));
        process.kill();
        process.waitForFinished();
        return;
    }
    screen.watch(window);
    screen.waitQuiet(500, 15000);
    for (const Case *c : wanted) {
        std::fprintf(stderr, "%-24s %s\n", qPrintable(program.name), c->name);
        // A program may make its window anew once started (Qt does, for the browser engine's view
        // drawn with OpenGL): the window watched is the one there is now.
        if (const Window now = screen.windowOf(process.processId()); now && now != window) {
            window = now;
            screen.watch(window);
        }
        screen.click(c->caret, XK_Control_L);
        screen.waitQuiet(200, 5000);
        std::vector<double> times;
        int missed = 0;
        for (int i = 0; i < WarmUpKeys + KeysACase; ++i) {
            if (c->whilePreviewRenders) {
                // A key that starts the preview's pause; the timed key comes as the pause ends and the
                // render begins.
                screen.click(c->key);
                QProcess().waitForFinished(300 + 5);
            }
            const std::optional<double> ms = screen.timeKey(c->key);
            if (i < WarmUpKeys)
                continue;
            if (ms)
                times.push_back(*ms);
            else
                ++missed;
            // A program that draws none of its first keys (its window not the one typed in, a box
            // of its own in front) is given up, its keys counted as undrawn.
            if (times.empty() && missed == GiveUpAfter) {
                missed = KeysACase;
                break;
            }
        }
        results[{ QString::fromLatin1(c->name), program.name }] = figures(times, missed);
    }
    screen.forget();
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished();
    }
}

QString machineLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(", "));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bench_screen CORVANE BARE\n");
        return 2;
    }
    XServer screen;
    if (!screen.open()) {
        std::fprintf(stderr, "no X server with XTest and DAMAGE on DISPLAY\n");
        return 1;
    }
    QTemporaryDir dir;
    // The virtual screen has no window manager to maximize a frame: Corvane would keep its form's
    // 435x299 pixels and the bare frame Qt's two thirds of the screen, their pages' views a third of
    // each other's width. Both are given the whole screen, as a desktop maximizes them, through Qt's
    // own option for a program's first window.
    const QStringList maximized { QStringLiteral("-qwindowgeometry"), screen.wholeScreen() };
    const QString corvane = arguments.at(1);
    const QString bare = arguments.at(2);

    // Every program starts with settings of its own, as on a first start: its defaults.
    int homes = 0;
    const auto freshEnvironment = [&dir, &homes] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const QString home = dir.filePath(QStringLiteral("home%1").arg(++homes));
        for (const char *sub : { "", "/config", "/cache", "/data", "/runtime" })
            QDir().mkpath(home + QLatin1String(sub));
        QFile::setPermissions(
            home + QLatin1String("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QLatin1String("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QLatin1String("/cache"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QLatin1String("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QLatin1String("/runtime"));
        return env;
    };
    const auto corvaneWith = [&](bool colours) {
        return [&, colours](QProcess &process, PageKind page, int, const QString &file) {
            QProcessEnvironment env = freshEnvironment();
            const QString folder = env.value(QStringLiteral("XDG_CONFIG_HOME")) + QLatin1String("/corvane");
            QDir().mkpath(folder);
            QFile settings(folder + QLatin1String("/corvane.conf"));
            if (settings.open(QIODevice::WriteOnly)) {
                settings.write(colours ? "[Options]\nColourTags=true\n" : "[Options]\nColourTags=false\n");
                // The preview is shown for its case alone.
                settings.write(
                    page == PageKind::Paragraphs ? "[preview]\nshown=true\n" : "[preview]\nshown=false\n");
            }
            // As a user's, the preview is the browser engine's, whose sandbox cannot start as root.
            if (::geteuid() == 0)
                env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
            process.setProcessEnvironment(env);
            process.setProgram(corvane);
            process.setArguments(maximized + QStringList { file });
        };
    };
    std::vector<Program> programs {
        { QStringLiteral("Corvane"), corvaneWith(true), true },
        { QStringLiteral("Corvane, colours off"), corvaneWith(false), false },
        { QStringLiteral("bare Qt editor"),
            [&](QProcess &process, PageKind page, int room, const QString &) {
                process.setProcessEnvironment(freshEnvironment());
                process.setProgram(bare);
                process.setArguments(
                    maximized + QStringList { QString::number(int(page)), QString::number(room) });
            } },
    };
    // Peer editors, each opening the page with its own defaults, in a window of its own.
    const std::pair<const char *, QStringList> peers[] = {
        { "kate", { QStringLiteral("-n") } },
        { "geany", { QStringLiteral("-i") } },
        { "featherpad", {} },
        { "gedit", { QStringLiteral("-s") } },
        { "bluefish", {} },
    };
    for (const auto &peer : peers) {
        const char *name = peer.first;
        // A copy for the lambda, which clang does not let capture a structured binding.
        const QStringList options = peer.second;
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (path.isEmpty())
            continue;
        programs.push_back({ QString::fromLatin1(name),
            [&, path, options](QProcess &process, PageKind, int, const QString &file) {
                process.setProcessEnvironment(freshEnvironment());
                process.setProgram(path);
                process.setArguments(options + QStringList { file });
            } });
    }

    programs.erase(std::remove_if(programs.begin(), programs.end(),
                       [](const Program &program) { return !programChosen(program.name); }),
        programs.end());

    std::map<std::pair<QString, QString>, Figures> results;
    const double started = nowMs();
    for (PageKind page : { PageKind::ShortLines, PageKind::LongLines, PageKind::Paragraphs }) {
        for (const Program &program : programs) {
            // A page file of each program's own, the same bytes: what one changes the next does not see.
            const QString file = dir.filePath(
                QStringLiteral("%1-%2.htm").arg(pageName(page)).arg(&program - programs.data()));
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(pageFile(page, Room)) < 0)
                return 1;
            out.close();
            runPage(screen, program, page, file, results);
        }
    }

    std::printf("\nKey to screen: from a key sent with XTest to the X server's report of the window damaged, "
                "%d keys a case\n(after %d uncounted), median (95th percentile) in ms, on a virtual screen; "
                "the machine's load %s, %.0f s.\n\n",
        KeysACase, WarmUpKeys, qPrintable(machineLoad()), (nowMs() - started) / 1000);
    QStringList head { QStringLiteral("Case") };
    for (const Program &program : programs)
        head << program.name;
    QList<QStringList> lines;
    for (const Case &c : cases()) {
        if (!chosen("SCREEN_CASES", QString::fromLatin1(c.name)))
            continue;
        QStringList line { QString::fromLatin1(c.name) };
        for (const Program &program : programs) {
            const auto found = results.find({ QString::fromLatin1(c.name), program.name });
            if (found == results.end()) {
                line << QStringLiteral("-");
                continue;
            }
            const Figures &f = found->second;
            QString cell = QStringLiteral("%1 (%2)").arg(f.median, 0, 'f', 2).arg(f.p95, 0, 'f', 2);
            if (f.missed)
                cell += QStringLiteral(", %1 undrawn").arg(f.missed);
            line << cell;
        }
        lines << line;
    }
    std::vector<qsizetype> widths;
    for (qsizetype c = 0; c < head.size(); ++c) {
        qsizetype width = head.at(c).size();
        for (const QStringList &line : lines)
            width = std::max(width, line.at(c).size());
        widths.push_back(width);
    }
    const auto print = [&](const QStringList &line) {
        QString out = QStringLiteral("|");
        for (qsizetype c = 0; c < line.size(); ++c)
            out += QLatin1Char(' ') + line.at(c).leftJustified(widths.at(c)) + QLatin1String(" |");
        std::printf("%s\n", out.toUtf8().constData());
    };
    print(head);
    QStringList rule;
    for (qsizetype width : widths)
        rule << QString(width, QLatin1Char('-'));
    print(rule);
    for (const QStringList &line : lines)
        print(line);
    for (PageKind page : { PageKind::ShortLines, PageKind::LongLines, PageKind::Paragraphs })
        std::printf("%s: %lld bytes.\n", qPrintable(pageName(page)),
            static_cast<long long>(pageFile(page, Room).size()));
    return 0;
}
