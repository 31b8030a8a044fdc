package org.qel.host;

/** A host class that the game cannot use: its method throws, the others have the wrong form. */
public final class BrokenHost {
    private BrokenHost() {}

    public static void sendMessageToMobileApp(String message) {
        throw new IllegalStateException("the view is gone: " + message);
    }

    public static void takesANumber(int message) {}

    public void notStatic(String message) {}
}
