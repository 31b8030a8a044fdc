package org.qel.host;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the host app's receiving class in the JVM test: keeps every message it is given (or
 * only counts them), for the test to read back.
 */
public final class QELViewManager {
    private static final List<String> received = new ArrayList<>();
    private static boolean keeping = true;
    private static long count;

    private QELViewManager() {}

    /** Bound by the game to its key input: the host's key and switch presses. */
    public static native void pressKey(String key);

    public static synchronized void sendMessageToMobileApp(String message) {
        ++count;
        if (keeping) {
            received.add(message);
        }
    }

    public static synchronized String[] takeReceived() {
        String[] taken = received.toArray(new String[0]);
        received.clear();
        return taken;
    }

    public static synchronized void keep(boolean on) {
        keeping = on;
    }

    public static synchronized long count() {
        return count;
    }
}
