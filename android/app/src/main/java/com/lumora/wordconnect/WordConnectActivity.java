package com.lumora.wordconnect;

import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.View;
import android.view.WindowInsets;

import com.lumora.NativePluginBase;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity runs the game (libmain.so's SDL_main
 * on SDL's thread); this class adds what the game asks of the device.
 *
 *  - The bridge and the stub plug-in log to logcat.
 *  - The plug-in's "quit" finishes the activity; SDL then sends the game
 *    SDL_QUIT and SDL_APP_TERMINATING, and the game saves and ends.
 *  - The window's insets (system bars and display cutouts) go to the
 *    plug-in, which answers the game's "getSafeArea" with them.
 *
 * The Back key reaches the game because the game sets SDL's
 * SDL_ANDROID_TRAP_BACK_BUTTON hint before it opens its window.
 */
public class WordConnectActivity extends SDLActivity {
    private static final String TAG = "WordConnect";

    @Override
    protected String[] getLibraries() {
        // Every other library the game uses is linked into libmain.so.
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        GameBridge.logger = line -> Log.i(TAG, line);
        NativePluginBase.quitHook = () -> runOnUiThread(this::finish);
        super.onCreate(savedInstanceState);
        View decor = getWindow().getDecorView();
        decor.setOnApplyWindowInsetsListener((view, insets) -> {
            reportSafeArea(insets);
            return view.onApplyWindowInsets(insets);
        });
        decor.requestApplyInsets();
    }

    @Override
    protected void onDestroy() {
        NativePluginBase.quitHook = null;
        super.onDestroy();
    }

    /** The parts of the window the game should not put its controls under. */
    @SuppressWarnings("deprecation")
    private static void reportSafeArea(WindowInsets insets) {
        int left, top, right, bottom;
        if (Build.VERSION.SDK_INT >= 30) {
            android.graphics.Insets i = insets.getInsets(
                    WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
            left = i.left;
            top = i.top;
            right = i.right;
            bottom = i.bottom;
        } else {
            left = insets.getSystemWindowInsetLeft();
            top = insets.getSystemWindowInsetTop();
            right = insets.getSystemWindowInsetRight();
            bottom = insets.getSystemWindowInsetBottom();
            if (Build.VERSION.SDK_INT >= 28) {
                DisplayCutout cutout = insets.getDisplayCutout();
                if (cutout != null) {
                    left = Math.max(left, cutout.getSafeInsetLeft());
                    top = Math.max(top, cutout.getSafeInsetTop());
                    right = Math.max(right, cutout.getSafeInsetRight());
                    bottom = Math.max(bottom, cutout.getSafeInsetBottom());
                }
            }
        }
        NativePluginBase.setSafeArea(left, top, right, bottom);
    }
}
