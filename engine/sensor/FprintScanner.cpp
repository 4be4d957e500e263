/*
 * Drives a libfprint image reader from a worker thread. start() enumerates devices on the calling
 * thread and picks the first one that can capture. It hands the libfprint context and a device
 * reference to a Worker, then blocks on a promise until the worker has opened the device or
 * failed. The worker runs its own GLib context and loop and captures press after press. It reports
 * images, finger-status changes and errors through the handlers, and retries failed captures.
 * stop() sets the stopping flag, posts requestQuit to the worker's context and joins. The worker
 * then closes the device and drains its context before destroying it.
 */
#include "sensor/FprintScanner.h"

#include <fprint.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

namespace fp {

namespace {

// libfprint leaves the resolution of some readers unknown; ours are 500 dpi class devices.
constexpr int kFallbackDpi = 500;
// Pause before retrying a capture that failed with an error that is neither a retry hint nor a
// removal.
constexpr guint kRetryDelayMs = 500;

int dpiOf(FpImage* image) {
    const double dpi = fp_image_get_ppmm(image) * 25.4;
    // Example: 19.7 pixels per mm × 25.4 = 500.4, which gives 500. A resolution of 0 (unknown) or
    // anything outside 250 to 1200 falls back to kFallbackDpi.
    return dpi >= 250 && dpi <= 1200 ? static_cast<int>(std::lround(dpi)) : kFallbackDpi;
}

std::string messageOf(const GError* error) { return error != nullptr ? error->message : "unknown libfprint error"; }

} // namespace

// State shared by the FprintScanner and its thread. Its address is given to GLib callbacks, so it
// must outlive the thread; start() replaces it only after stop() has joined.
struct FprintScanner::Worker {
    ScannerHandlers handlers;
    std::thread thread;
    mutable std::mutex mutex; // guards context, serial and lastError between the caller and the worker
    GMainContext* context = nullptr;
    std::string serial;
    std::string lastError;
    // Atomic because stop() sets it from the caller's thread while the worker reads it without
    // taking the mutex.
    std::atomic<bool> stopping{false};

    // Worker thread only.
    GMainLoop* loop = nullptr;
    GCancellable* cancellable = nullptr;
    FpDevice* device = nullptr;
    // True while a capture's completion callback is still due. requestQuit() quits the loop itself
    // only when this is false; otherwise captured() quits after the cancelled capture finishes.
    bool capturePending = false;
    bool fingerPresent = false;
    bool openDone = false;
    GError* openError = nullptr;
    FpContext* fpContext = nullptr; // handed over by start(), released here

    void run(std::promise<ScannerStart>& opened);
    void startCapture();
    void captured(FpImage* image, GError* error);
    void fingerStatusChanged();
    void requestQuit();
    void fail(const std::string& message) {
        std::lock_guard lock(mutex);
        lastError = message;
    }
};

// Opens the reader start() chose, then captures on this thread's own context and loop.
void FprintScanner::Worker::run(std::promise<ScannerStart>& opened) {
    // Pushing this context as the thread default makes libfprint's async calls started here
    // deliver their callbacks on this thread's loop.
    GMainContext* ownContext = g_main_context_new();
    g_main_context_push_thread_default(ownContext);
    loop = g_main_loop_new(ownContext, FALSE);
    fp_device_open(
        device, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* self = static_cast<Worker*>(data);
            GError* error = nullptr;
            if (!fp_device_open_finish(FP_DEVICE(source), result, &error)) {
                self->openError = error;
            }
            self->openDone = true;
            g_main_loop_quit(self->loop);
        },
        this);
    // Runs the loop until the open callback has fired; that callback quits the loop.
    while (!openDone) {
        g_main_loop_run(loop);
    }
    if (openError != nullptr) {
        fail("cannot open " + std::string(fp_device_get_name(device)) + ": " + messageOf(openError));
        g_clear_error(&openError);
        // The context is never published on this path, so stop() posts nothing and simply joins.
        opened.set_value(ScannerStart::NoReader);
    } else {
        cancellable = g_cancellable_new();
        g_signal_connect_swapped(device, "notify::finger-status",
                                 G_CALLBACK(+[](Worker* self) { self->fingerStatusChanged(); }), this);
        {
            std::lock_guard lock(mutex);
            // The context is published only after a successful open, so requestQuit() never runs
            // before cancellable and the signal handler exist.
            context = ownContext;
            serial = std::string(fp_device_get_driver(device)) + ":" + fp_device_get_device_id(device);
            lastError.clear();
        }
        // Set after the serial is stored, so that serial() is filled in as soon as start() returns
        // Ready.
        opened.set_value(ScannerStart::Ready);
        startCapture();
        // Returns once requestQuit() or captured() quits the loop.
        g_main_loop_run(loop);

        // Disconnected before closing so that no finger-status handler runs during teardown.
        g_signal_handlers_disconnect_by_data(device, this);
        bool closed = false;
        fp_device_close(
            device, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                fp_device_close_finish(FP_DEVICE(source), result, nullptr);
                *static_cast<bool*>(data) = true;
            },
            &closed);
        // Blocks on this context until the close callback sets the flag; the flag lives in this
        // stack frame, so the wait must not end early.
        while (!closed) {
            g_main_context_iteration(ownContext, TRUE);
        }
        g_clear_object(&cancellable);
        std::lock_guard lock(mutex);
        context = nullptr;
        serial.clear();
    }
    // Both the success and the failure path release the device reference that start() took.
    g_clear_object(&device);
    // The devices go before the context their sources are attached to; libfprint finishes what the
    // closing queued first.
    while (g_main_context_iteration(ownContext, FALSE)) {
    }
    g_clear_object(&fpContext);
    while (g_main_context_iteration(ownContext, FALSE)) {
    }
    g_main_loop_unref(loop);
    loop = nullptr;
    g_main_context_pop_thread_default(ownContext);
    g_main_context_unref(ownContext);
}

void FprintScanner::Worker::startCapture() {
    // Once stopping is set, no new capture starts; the loop ends through captured() or
    // requestQuit().
    if (stopping) {
        return;
    }
    capturePending = true;
    fp_device_capture(
        device, TRUE, cancellable,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            GError* captureError = nullptr;
            FpImage* image = fp_device_capture_finish(FP_DEVICE(source), result, &captureError);
            static_cast<Worker*>(data)->captured(image, captureError);
        },
        this);
}

void FprintScanner::Worker::captured(FpImage* image, GError* error) {
    capturePending = false;
    // The cancellation that requestQuit() causes lands here: the result is discarded and the loop
    // quits.
    if (stopping) {
        g_clear_object(&image);
        g_clear_error(&error);
        g_main_loop_quit(loop);
        return;
    }
    if (image != nullptr) {
        gsize length = 0;
        const guchar* data = fp_image_get_data(image, &length);
        const int width = static_cast<int>(fp_image_get_width(image));
        const int height = static_cast<int>(fp_image_get_height(image));
        // The buffer must hold at least width × height bytes before the frame is filled from it.
        if (data != nullptr && width > 0 && height > 0 &&
            length >= static_cast<gsize>(width) * static_cast<gsize>(height)) {
            Image frame(width, height, dpiOf(image));
            std::memcpy(frame.pixels.data(), data, frame.pixels.size());
            if (handlers.onImage) {
                handlers.onImage(std::move(frame));
            }
        } else if (handlers.onError) {
            handlers.onError("the reader delivered an empty image");
        }
        g_object_unref(image);
        // After each image, including an unusable one, the next capture starts at once.
        startCapture();
        return;
    }
    const std::string message = messageOf(error);
    const bool removed = g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_REMOVED);
    // Errors in libfprint's retry domain start the next capture immediately, without the pause.
    const bool retry = error != nullptr && error->domain == FP_DEVICE_RETRY;
    g_clear_error(&error);
    if (handlers.onError) {
        handlers.onError(message);
    }
    if (removed) {
        fail("reader removed");
        return; // no further captures; stop() still ends the loop
    }
    if (retry) {
        startCapture();
        return;
    }
    // A failed capture is tried again after a pause rather than in a tight loop.
    GSource* pause = g_timeout_source_new(kRetryDelayMs);
    g_source_set_callback(
        pause, +[](gpointer data) -> gboolean {
            static_cast<Worker*>(data)->startCapture();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(pause, g_main_loop_get_context(loop));
    g_source_unref(pause);
}

void FprintScanner::Worker::fingerStatusChanged() {
    // Handlers run only when the present bit changes, not on every finger-status notification.
    const bool present = (fp_device_get_finger_status(device) & FP_FINGER_STATUS_PRESENT) != 0;
    if (present == fingerPresent) {
        return;
    }
    fingerPresent = present;
    const auto& handler = present ? handlers.onFingerTouching : handlers.onFingerLeaving;
    if (handler) {
        handler();
    }
}

void FprintScanner::Worker::requestQuit() {
    // Cancelling makes a pending capture complete with an error whose callback quits the loop.
    // Without a pending capture (waiting on the retry timer, or after removal), the loop is quit
    // here.
    g_cancellable_cancel(cancellable);
    if (!capturePending) {
        g_main_loop_quit(loop);
    }
}

FprintScanner::FprintScanner() = default;

FprintScanner::~FprintScanner() { stop(); }

// Always true in this build; the stub build returns false.
bool FprintScanner::available() { return true; }

ScannerStart FprintScanner::start(ScannerHandlers handlers) {
    stop();
    // libfprint's enumeration waits on the global default main context, so it runs on the calling thread:
    // a GUI thread that owns that context (a Qt program on GLib) can iterate it, where the scanner
    // thread would wait for it forever.
    FpContext* fpContext = fp_context_new();
    GPtrArray* devices = fp_context_get_devices(fpContext);
    FpDevice* chosen = nullptr;
    // Stops at the first device with the capture feature; readers that cannot capture images are
    // passed over.
    for (guint i = 0; devices != nullptr && i < devices->len && chosen == nullptr; ++i) {
        auto* candidate = FP_DEVICE(g_ptr_array_index(devices, i));
        if (fp_device_has_feature(candidate, FP_DEVICE_FEATURE_CAPTURE)) {
            chosen = candidate;
        }
    }
    // A new Worker is made even when no reader is found, so that lastError() can report why.
    m_worker = std::make_unique<Worker>();
    if (chosen == nullptr) {
        g_object_unref(fpContext);
        m_worker->fail("no fingerprint image reader connected");
        return ScannerStart::NoReader;
    }
    m_worker->fpContext = fpContext;
    // An extra reference is taken because the device array belongs to the context; the worker
    // releases both.
    m_worker->device = FP_DEVICE(g_object_ref(chosen));
    m_worker->handlers = std::move(handlers);
    std::promise<ScannerStart> opened;
    std::future<ScannerStart> result = opened.get_future();
    // The promise travels with the thread: it must outlive set_value, which may still be finishing when
    // get() returns here.
    m_worker->thread = std::thread([worker = m_worker.get(), promise = std::move(opened)]() mutable {
        worker->run(promise);
    });
    // Blocks until the worker has opened the reader or failed to.
    const ScannerStart answer = result.get();
    if (answer != ScannerStart::Ready) {
        // On failure run() is already returning, so this join is short. It also leaves the thread
        // unjoinable, so a later stop() returns at once.
        m_worker->thread.join();
    }
    return answer;
}

void FprintScanner::stop() {
    // Nothing to do if no start() happened, if start() failed, or if the thread has already been
    // joined.
    if (!m_worker || !m_worker->thread.joinable()) {
        return;
    }
    m_worker->stopping = true;
    {
        std::lock_guard lock(m_worker->mutex);
        // Read under the mutex because the worker clears the context during teardown; null means
        // the loop has already ended.
        if (m_worker->context != nullptr) {
            // requestQuit() is run on the worker's own context, so loop, cancellable and
            // capturePending are touched only from the worker thread.
            g_main_context_invoke(
                m_worker->context,
                +[](gpointer data) -> gboolean {
                    static_cast<Worker*>(data)->requestQuit();
                    return G_SOURCE_REMOVE;
                },
                m_worker.get());
        }
    }
    m_worker->thread.join();
}

std::string FprintScanner::serial() const {
    if (!m_worker) {
        return {};
    }
    std::lock_guard lock(m_worker->mutex);
    return m_worker->serial;
}

std::string FprintScanner::lastError() const {
    if (!m_worker) {
        return {};
    }
    std::lock_guard lock(m_worker->mutex);
    return m_worker->lastError;
}

} // namespace fp
