package com.lumora.wordconnect;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The Java end of the game's native bridge: one static method the game
 * calls with a JSON request, one native method through which plug-in
 * answers go back. The request and reply texts are described in
 * platform/android/BridgeTransport.h.
 *
 * Objects handed to the game are kept under handles for the process's
 * lifetime. Any thread may answer a callback: the game queues the answer
 * and handles it on its own main thread.
 */
public final class GameBridge {
    /** A Java object the game calls by method name. */
    public interface BridgeObject {
        Object invoke(String method, List<Object> args) throws Exception;
    }

    /** The game's callback interface, passed as an argument. */
    public static final class Callback {
        public final int proxy;

        Callback(int proxy) {
            this.proxy = proxy;
        }

        public void onCallback(int id, String content) {
            answer(proxy, id, content);
        }

        public void onEvent(String name, String content) {
            event(proxy, name, content);
        }
    }

    public interface Logger {
        void log(String line);
    }

    /** Where the bridge and the stubs log; the activity routes it to logcat. */
    public static volatile Logger logger = line -> System.err.println(line);

    private static final Map<Long, BridgeObject> objects = new HashMap<>();
    private static long nextHandle = 1;

    private GameBridge() {}

    /** Called by the game (through JNI) on its main thread. */
    public static String call(String request) {
        try {
            Map<String, Object> req = Json.parseObject(request);
            String op = (String) req.get("op");
            if ("static".equals(op)) return callStatic((String) req.get("class"), (String) req.get("method"));
            if ("call".equals(op)) return callObject(req);
            return failure("unknown op " + op);
        } catch (Throwable t) {
            return failure(t.toString());
        }
    }

    /** Implemented by the game (platform/android/JniTransport.cpp). */
    static native void nativeCallback(int proxy, int kind, int id, String name, String content);

    public static void answer(int proxy, int id, String content) {
        nativeCallback(proxy, 0, id, "", content == null ? "" : content);
    }

    public static void event(int proxy, String name, String content) {
        nativeCallback(proxy, 1, 0, name, content == null ? "" : content);
    }

    private static String callStatic(String className, String method) throws Exception {
        Method m = Class.forName(className).getMethod(method);
        Object result = m.invoke(null);
        if (!(result instanceof BridgeObject)) return failure(className + "." + method + " gave no bridge object");
        long handle;
        synchronized (objects) {
            for (Map.Entry<Long, BridgeObject> e : objects.entrySet())
                if (e.getValue() == result) return objectReply(e.getKey());
            handle = nextHandle++;
            objects.put(handle, (BridgeObject) result);
        }
        return objectReply(handle);
    }

    private static String callObject(Map<String, Object> req) throws Exception {
        Object handle = req.get("object");
        BridgeObject target;
        synchronized (objects) {
            target = handle instanceof Long ? objects.get(handle) : null;
        }
        if (target == null) return failure("no object " + handle);
        List<Object> args = new ArrayList<>();
        Object list = req.get("args");
        if (list instanceof List)
            for (Object a : (List<?>) list) args.add(argument(a));
        Object value = target.invoke((String) req.get("method"), args);
        return valueReply(coerce(value, String.valueOf(req.get("result"))));
    }

    private static Object argument(Object a) {
        if (!(a instanceof Map)) throw new IllegalArgumentException("argument is not an object");
        Map<?, ?> m = (Map<?, ?>) a;
        Object v = m.get("v");
        String t = String.valueOf(m.get("t"));
        switch (t) {
            case "bool": return (Boolean) v;
            case "int": return ((Long) v).intValue();
            case "long": return (Long) v;
            case "string": return (String) v;
            case "callback": return new Callback(((Long) v).intValue());
            default: throw new IllegalArgumentException("argument type " + t);
        }
    }

    private static Object coerce(Object value, String type) {
        switch (type) {
            case "void": return null;
            case "bool": return value instanceof Boolean ? value : Boolean.FALSE;
            case "int":
            case "long": return value instanceof Number ? ((Number) value).longValue() : 0L;
            case "string": return value == null ? null : value.toString();
            default: throw new IllegalArgumentException("result type " + type);
        }
    }

    private static String objectReply(long handle) {
        Map<String, Object> reply = new LinkedHashMap<>();
        reply.put("ok", Boolean.TRUE);
        reply.put("object", handle);
        return Json.write(reply);
    }

    private static String valueReply(Object value) {
        Map<String, Object> reply = new LinkedHashMap<>();
        reply.put("ok", Boolean.TRUE);
        reply.put("value", value);
        return Json.write(reply);
    }

    private static String failure(String error) {
        Map<String, Object> reply = new LinkedHashMap<>();
        reply.put("ok", Boolean.FALSE);
        reply.put("error", error);
        return Json.write(reply);
    }
}
