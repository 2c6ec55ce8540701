package com.lumora;

import com.lumora.wordconnect.GameBridge;
import com.lumora.wordconnect.Json;

import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * A stand-in for the device-services plug-in, for builds without the
 * vendor's SDKs: every method of the bridge logs its name (never its
 * arguments, which may hold payment requests and login data) and answers
 * as the desktop plug-in does without its screens. Answers run on a thread
 * of the plug-in's own, as the vendors' SDKs deliver them: never inside the
 * call, each callback id at most once.
 *
 *  init             the empty native configuration {"Config":{}}
 *  getDeviceID ...  a per-process id, "android" channel and package type
 *  isVideoAdsReady  false (no ad network): the game offers no video
 *  showInterAds     start then finish answered with {}
 *  showVideoAds     start {}, finish {"Status":false}: nothing is paid
 *  order, restore   "" (failure): no store, nothing is charged
 *  login            {"type":"android","openid":<device id>}
 *  logout           the event "User.Logout"
 *  quit             runs the quit hook the activity installs
 *  getSafeArea      the insets the activity last reported (setSafeArea),
 *                   {"left":L,"top":T,"right":R,"bottom":B} in pixels
 *  banner, notifications, pages, share, vibrator, leaderboards: logged only
 *  anything else    logged; its int arguments (callback ids) answered ""
 */
public class NativePluginBase implements GameBridge.BridgeObject {
    private static NativePluginBase instance;

    /** What "quit" does; the activity sets it to finish itself. */
    public static volatile Runnable quitHook = null;

    /** Left, top, right, bottom insets of the game's window in pixels. */
    private static volatile int[] safeArea = {0, 0, 0, 0};

    /**
     * The activity reports here the parts of its window that system bars
     * and display cutouts cover; any thread.
     */
    public static void setSafeArea(int left, int top, int right, int bottom) {
        safeArea = new int[] {Math.max(0, left), Math.max(0, top), Math.max(0, right), Math.max(0, bottom)};
    }

    private final ExecutorService answers = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "plugin-answers");
        t.setDaemon(true);
        return t;
    });
    private final String deviceId = UUID.randomUUID().toString();
    private volatile GameBridge.Callback callback;

    public static synchronized NativePluginBase ins() {
        if (instance == null) instance = new NativePluginBase();
        return instance;
    }

    /** Waits until every queued answer was sent (tests). */
    public void drain() throws InterruptedException {
        try {
            answers.submit(() -> {}).get(5, TimeUnit.SECONDS);
        } catch (Exception e) {
            throw new InterruptedException(e.toString());
        }
    }

    @Override
    public Object invoke(String method, List<Object> args) {
        GameBridge.logger.log("[NativePluginBase] " + method);
        switch (method) {
            case "setCallback":
                callback = (GameBridge.Callback) args.get(0);
                return null;
            case "init": {
                Map<String, Object> answer = new LinkedHashMap<>();
                answer.put("Config", new LinkedHashMap<String, Object>());
                later((Integer) args.get(0), Json.write(answer));
                return null;
            }
            case "getDeviceID": return deviceId;
            case "getDeviceInfo": return "{\"platform\":\"android\"}";
            case "getTDAppID": return "";
            case "getChannelName":
            case "getPkgType": return "android";
            case "isVideoAdsReady": return Boolean.FALSE;
            case "getSafeArea": {
                int[] a = safeArea;
                Map<String, Object> answer = new LinkedHashMap<>();
                answer.put("left", (long) a[0]);
                answer.put("top", (long) a[1]);
                answer.put("right", (long) a[2]);
                answer.put("bottom", (long) a[3]);
                return Json.write(answer);
            }
            case "showInterAds":
                later((Integer) args.get(1), "{}");
                later((Integer) args.get(2), "{}");
                return null;
            case "showVideoAds":
                later((Integer) args.get(1), "{}");
                later((Integer) args.get(2), "{\"Status\":false}");
                return null;
            case "order":
            case "restore":
                later((Integer) args.get(1), "");
                return null;
            case "login": {
                Map<String, Object> answer = new LinkedHashMap<>();
                answer.put("type", "android");
                answer.put("openid", deviceId);
                later((Integer) args.get(1), Json.write(answer));
                return null;
            }
            case "logout":
                answers.execute(() -> {
                    GameBridge.Callback cb = callback;
                    if (cb != null) cb.onEvent("User.Logout", "{}");
                });
                return null;
            case "quit": {
                Runnable hook = quitHook;
                if (hook != null) hook.run();
                return null;
            }
            case "initAds":
            case "showBannerAds":
            case "hideBannerAds":
            case "showNativeAds":
            case "hideNativeAds":
            case "showFloatAds":
            case "hideFloatAds":
            case "localNotification":
            case "cleanNotification":
            case "openWebView":
            case "openUserCenter":
            case "review":
            case "share":
            case "vibrator":
            case "initLeaderboard":
            case "showLeaderboard":
            case "reportLeaderboard":
                // Nothing to do without the vendors' SDKs; no callback ids.
                return null;
            default:
                // Unknown methods fail their callback ids, so no caller waits.
                for (Object a : args)
                    if (a instanceof Integer) later((Integer) a, "");
                return null;
        }
    }

    private void later(int id, String content) {
        if (id < 0) return;
        answers.execute(() -> {
            GameBridge.Callback cb = callback;
            if (cb != null) cb.onCallback(id, content);
        });
    }
}
